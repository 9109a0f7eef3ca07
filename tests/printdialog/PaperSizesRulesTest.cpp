// The paper-size editor's field rules: the sum checks of each commit with their warnings, the
// printable-margin question of system printers and its answers, and the units.
#include "PaperSizesFixture.h"

#include "KvPlPlotConfigImp.h"

#include <QCoreApplication>

#include <cmath>

using namespace KvPrintDialogTest;

namespace
{
using Mode = CKvWidgetPaperSizes::Mode;

// The cases fill this by position, so the order matters: {1, 2, 3, 4} means bottom 2 and top 4,
// not top 2.
struct Margins
{
    double left, bottom, right, top;
};

// The tests open an editor on the SVG configuration, select one of its two papers, edit fields and
// compare both the paper behind the editor and the boxes. Four different margins on each paper
// make a swapped side show up.
class RulesTest : public PaperSizesTest
{
protected:
    void SetUp() override
    {
        PaperSizesTest::SetUp();
        config(L"SVG")->SetMedias(papers({paper(L"Alpha", L"Alpha paper", 210, 297, 1, {5, 6, 7, 8}, false),
                                          paper(L"User_0", L"User_0", 210, 297, 1, {1, 2, 3, 4}, true)}));
    }

    QDoubleSpinBox* field(const std::string& name)
    {
        // The boxes are found by object name. ASSERT_TRUE cannot be used in a function that
        // returns a value, so a missing name is recorded as a failure and null is still returned.
        QDoubleSpinBox* box = editor->findChild<QDoubleSpinBox*>(QString::fromStdString(name));
        EXPECT_TRUE(box) << name;
        return box;
    }

    static Margins marginsOf(const MediaInfo& paper)
    {
        return {paper.margins.left, paper.margins.bottom, paper.margins.right, paper.margins.top};
    }
};

// The tolerance only absorbs binary rounding. It is far below the 0.01 steps that the cases use to
// separate an accepted value from a refused one.
void expectMargins(const Margins& actual, const Margins& expected)
{
    EXPECT_NEAR(actual.left, expected.left, 1e-9);
    EXPECT_NEAR(actual.bottom, expected.bottom, 1e-9);
    EXPECT_NEAR(actual.right, expected.right, 1e-9);
    EXPECT_NEAR(actual.top, expected.top, 1e-9);
}

TEST_F(RulesTest, EachCommitChecksItsSumAndWarnsWithTheEnteredValues)
{
    // The size warnings carry the application's name as their title, while the margin warnings
    // carry "Warning".
    const std::string app = QCoreApplication::applicationName().toStdString();
    struct Case
    {
        const char* field;
        double value;
        Margins stored; // of User_0 after the commit (it starts 1, 2, 3, 4)
        double width, height;
        std::string message; // empty: none
        // An accepted commit leaves the entered value in the box; a refused one puts the stored
        // value back, so top 295 returns to 4.
        double fieldAfter;
    };
    // The rows sit on both sides of each limit. The sum must stay strictly below the size: top
    // 294.99 with bottom 2 makes 296.99 and passes, while 295 with 2 makes exactly 297 and is
    // refused. In the same way height 6 equals 4 + 2 and is refused, and 6.01 passes.
    const Case cases[] = {
        {"top", 150, {1, 2, 3, 150}, 210, 297, "", 150},
        {"top", 294.99, {1, 2, 3, 294.99}, 210, 297, "", 294.99},
        {"top",
         295,
         {1, 2, 3, 4},
         210,
         297,
         "warning|Warning|Top (295) and bottom (2) margins cannot exceed (297) (mm)",
         4},
        {"bottom",
         293,
         {1, 2, 3, 4},
         210,
         297,
         "warning|Warning|Top (4) and bottom (293) margins cannot exceed (297) (mm)",
         2},
        {"left",
         207,
         {1, 2, 3, 4},
         210,
         297,
         "warning|Warning|Left (207) and right (3) margins cannot exceed (210) (mm)",
         1},
        {"right", 208.99, {1, 2, 208.99, 4}, 210, 297, "", 208.99},
        {"sbHeight",
         6,
         {1, 2, 3, 4},
         210,
         297,
         "warning|" + app + "|Height (6) cannot be less than sum of top (4) and bottom (2) margins (mm)",
         297},
        {"sbHeight", 6.01, {1, 2, 3, 4}, 210, 6.01, "", 6.01},
        {"sbWidth",
         4,
         {1, 2, 3, 4},
         210,
         297,
         "warning|" + app + "|Width (4) cannot be less than sum of left (1) and right (3) margins (mm)",
         210},
        {"sbWidth", 250, {1, 2, 3, 4}, 250, 297, "", 250},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.field) + " " + std::to_string(c.value));
        // Each row gets a new editor, so that a value accepted in one row is not the starting
        // point of the next.
        makeEditor(L"SVG", Mode::Custom);
        select(QStringLiteral("User_0"));
        PromptDriver driver;
        edit(field(c.field), c.value);
        const MediaInfo stored = working(L"User_0");
        expectMargins(marginsOf(stored), c.stored);
        EXPECT_NEAR(stored.width(), c.width, 1e-9);
        EXPECT_NEAR(stored.height(), c.height, 1e-9);
        // The whole list is compared, so a second warning fails the test as surely as a missing or
        // wrong one.
        EXPECT_EQ(messageTexts(),
                  c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
        EXPECT_NEAR(field(c.field)->value(), c.fieldAfter, 1e-9);
        // One signal is expected for a refused commit as well as for an accepted one.
        EXPECT_EQ(signalCount, 1);
        EXPECT_TRUE(driver.boxes().empty()); // a device that is not a system printer never asks
    }
}

TEST_F(RulesTest, AMarginCommitTestsOnlyItsOwnDirectionAndNeverResizesAStandardPaper)
{
    makeEditor(L"SVG", Mode::Custom);
    select(QStringLiteral("User_0"));
    // setValue alone puts numbers in the boxes; only edit() below commits. Left 200 and right 100
    // make 300 on a width of 210, which a left or right commit would refuse.
    field("left")->setValue(200);
    field("right")->setValue(100); // over the width, but not committed
    edit(field("top"), 10);
    // Committing the top stores all four boxes but checks only top and bottom, 10 + 2 against 297.
    // That is how 200 and 100 reach the paper without a warning.
    expectMargins(marginsOf(working(L"User_0")), {200, 2, 100, 10});
    EXPECT_TRUE(messageTexts().empty());

    makeEditor(L"SVG");
    select(QStringLiteral("Alpha"));
    EXPECT_FALSE(field("sbHeight")->isEnabled());
    // A disabled box still accepts setValue from code. The two calls that follow then stand in for
    // the commit a user could not make, and the paper must ignore the 500.
    field("sbHeight")->setValue(500);
    editor->height_to_paper();
    editor->to_paper();
    EXPECT_EQ(working(L"Alpha").height(), 297.0);
    EXPECT_EQ(working(L"Alpha").units, 1); // only a custom paper takes the box's units
}

// A system printer whose first paper has printable margins, in inches: left 0.25, bottom 0.3,
// right 0.35, top 0.5.
class PrintableMarginTest : public RulesTest
{
protected:
    // The paper list of the none device serves as the base. Its first paper gets known values, and
    // the whole list is then given to the system printer.
    void SetUp() override
    {
        RulesTest::SetUp();
        CKvPlPlotConfig* none = configManager->getConfig(
            configManager->getStdConfigName(OdDbPlotSettingsValidator2PE::kNoneDevice));
        MediaList list = none->impl()->GetMedias();
        ASSERT_FALSE(list.isEmpty());
        // This is a reference into the list, so the changes below are part of what SetMedias
        // receives. The check above must come first, because an empty list has no element 0.
        MediaInfo& first = list[0].second;
        first.units = OdDbPlotSettings::kInches;
        first.margins = {0.25, 0.3, 0.35, 0.5};
        first.size.set(8.5, 11);
        first.filled = true;
        target = first.localName.toQString();
        config(L"Printer A")->SetMedias(list);
    }

    // The localised name of the altered paper, used both to select it in the editor and to find it
    // again among the editor's papers.
    QString target;
};

// Each row commits one margin at or under its printable minimum and checks three things: whether a
// question came, its exact text, and what the answer left in the paper and in the box.
TEST_F(PrintableMarginTest, BelowThePrintableMarginTheUserIsAskedAndTheAnswerDecides)
{
    struct Case
    {
        const char* field;
        double value;
        const char* answer; // null: no question expected
        double stored;
    };
    // Each side starts at 0.9 (above its minimum) so that "Reset" and "Minimum" differ.
    const Case cases[] = {
        {"top", 0.4995, nullptr, 0.4995}, // 0.0005 below: no question
        {"top", 0.498, "Ignore", 0.498},  // 0.002 below
        {"top", 0.45, "Minimum", 0.5},    {"top", 0.45, "Reset", 0.9},  {"top", 0.45, "Escape", 0.9},
        {"bottom", 0.1, "Minimum", 0.3},  {"left", 0.2, "Ignore", 0.2}, {"right", 0.3, "Reset", 0.9},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.field) + " " + (c.answer ? c.answer : "none"));
        makeEditor(L"Printer A");
        select(target);
        // With only two decimals the box would turn 0.4995 into 0.50, and the row just below the
        // minimum would no longer test anything.
        ASSERT_EQ(field("top")->decimals(), 4);
        PromptDriver driver;
        // 0.9 lies above all four minimums, so this commit asks nothing and becomes the previous
        // value that "Reset" goes back to.
        edit(field(c.field), 0.9);
        ASSERT_TRUE(driver.boxes().empty());
        // The answer has to be ready before the edit, because the question appears while the edit
        // is still running.
        if (c.answer)
            driver.answer(QString::fromLatin1(c.answer));
        edit(field(c.field), c.value);

        const std::vector<PromptDriver::Box> boxes = driver.boxes();
        // This must stop the test on a mismatch, since boxes[0] is read next.
        ASSERT_EQ(boxes.size(), c.answer ? 1u : 0u);
        if (c.answer)
        {
            EXPECT_TRUE(boxes[0].expected);
            EXPECT_EQ(boxes[0].title, "Input value below minimum margin");
            const double minimum = std::string(c.field) == "top"      ? 0.5
                                   : std::string(c.field) == "bottom" ? 0.3
                                   : std::string(c.field) == "left"   ? 0.25
                                                                      : 0.35;
            // Each arg() call fills the lowest numbered marker left, so the order is side, entered
            // value, minimum. Numbers take Qt's default format without trailing zeros: 0.5, not
            // 0.5000.
            EXPECT_EQ(boxes[0].text,
                      QStringLiteral("Specified %1 margin value (%2) is below the printable margin "
                                     "(%3)\nIgnore - Use the value anyway\nMinimum - Use the minimum "
                                     "margin instead\nReset - Reset to previous value")
                          .arg(QString::fromLatin1(c.field))
                          .arg(c.value)
                          .arg(minimum)
                          .toStdString());
        }
        MediaList list = editor->medias();
        const MediaInfo* stored = nullptr;
        // The cast picks the const iteration of the list. The pointer kept here points into that
        // list, which therefore has to live until the margins are read.
        for (const MediaEntry& entry : static_cast<const MediaList&>(list))
            if (entry.second.localName.toQString() == target)
                stored = &entry.second;
        ASSERT_TRUE(stored);
        const Margins m = marginsOf(*stored);
        const double side = std::string(c.field) == "top"      ? m.top
                            : std::string(c.field) == "bottom" ? m.bottom
                            : std::string(c.field) == "left"   ? m.left
                                                               : m.right;
        // The paper must hold the value almost exactly, while the box is only compared to within
        // its four decimals.
        EXPECT_NEAR(side, c.stored, 1e-12);
        EXPECT_NEAR(field(c.field)->value(), c.stored, 1e-4);
    }

    // The -1 values show that the call really writes all four outputs, in the order left, bottom,
    // right, top.
    double m1 = -1, m2 = -1, m3 = -1, m4 = -1;
    editor->get_initial_margin_bounds(CKvString(target), m1, m2, m3, m4);
    EXPECT_EQ(std::vector<double>({m1, m2, m3, m4}), std::vector<double>({0.25, 0.3, 0.35, 0.5}));
    // No paper has this name. The outputs must then become zero and not keep the bounds of the
    // call before.
    editor->get_initial_margin_bounds(CKvString(target.toLower() + QStringLiteral("x")), m1, m2, m3, m4);
    EXPECT_EQ(m1 + m2 + m3 + m4, 0.0);
}

TEST_F(RulesTest, AUnitsChangeConvertsTheCustomPaper)
{
    makeEditor(L"SVG", Mode::Custom);
    select(QStringLiteral("User_0"));
    ASSERT_EQ(field("sbWidth")->decimals(), 2);

    ui().cbUnits->setCurrentText(QStringLiteral("Inches"));
    MediaInfo user = working(L"User_0");
    EXPECT_EQ(user.units, OdDbPlotSettings::kInches);
    EXPECT_NEAR(user.width(), 210 / 25.4, 1e-4);
    EXPECT_NEAR(user.height(), 297 / 25.4, 1e-4);
    // The margins are compared as whole ten-thousandths of an inch, so a value rounded to four
    // decimals and an unrounded one both pass: 1 mm is 0.03937 inches and gives 394, 4 mm is
    // 0.15748 and gives 1575.
    expectMargins({std::round(user.margins.left * 1e4), std::round(user.margins.bottom * 1e4),
                   std::round(user.margins.right * 1e4), std::round(user.margins.top * 1e4)},
                  {394, 787, 1181, 1575});
    for (const char* name : {"sbWidth", "sbHeight", "top", "bottom", "left", "right"})
        EXPECT_EQ(field(name)->decimals(), 4) << name;
    // 210 / 25.4 is 8.26772, which the box rounds to its four decimals.
    EXPECT_NEAR(field("sbWidth")->value(), 8.2677, 1e-9);
    EXPECT_EQ(signalCount, 1);

    ui().cbUnits->setCurrentText(QStringLiteral("mm"));
    user = working(L"User_0");
    EXPECT_EQ(user.units, OdDbPlotSettings::kMillimeters);
    // The way back may lose a little to those four decimals: 8.2677 × 25.4 is 209.9996. Hence the
    // wider tolerance.
    EXPECT_NEAR(user.width(), 210, 0.01);
    EXPECT_NEAR(user.height(), 297, 0.01);
    EXPECT_NEAR(user.margins.top, 4, 0.01);
    EXPECT_EQ(field("sbWidth")->decimals(), 2);

    // A paper in pixels has its length at the device's resolution: 640 × 480 pixels at
    // 100 dots per inch are 6.4 × 4.8 inches.
    config(L"PNG")->SetMedias(papers({paper(L"User_0", L"User_0", 640, 480, 2, {10, 20, 30, 40}, true)}));
    config(L"PNG")->GetPlotDevice()->GetCustomProperties()->SetDPI(100);
    makeEditor(L"PNG", Mode::Custom);
    ASSERT_EQ(field("sbWidth")->decimals(), 0);
    struct Row
    {
        const char* units;
        OdDbPlotSettings::PlotPaperUnits expected;
        double width, height, top;
    };
    // The rows run in this order on one editor, each converting the result of the one before: 640
    // pixels become 6.4 × 25.4 = 162.56 mm, then 6.4 inches, then 640 pixels again. These values
    // fit the decimals of each unit, so nothing is lost and the tolerance can be tight.
    const Row rows[] = {{"mm", OdDbPlotSettings::kMillimeters, 162.56, 121.92, 10.16},
                        {"Inches", OdDbPlotSettings::kInches, 6.4, 4.8, 0.4},
                        {"Pixels", OdDbPlotSettings::kPixels, 640, 480, 40}};
    for (const Row& row : rows)
    {
        ui().cbUnits->setCurrentText(QString::fromLatin1(row.units));
        SCOPED_TRACE(row.units);
        user = working(L"User_0");
        EXPECT_EQ(user.units, row.expected);
        EXPECT_NEAR(user.width(), row.width, 1e-9);
        EXPECT_NEAR(user.height(), row.height, 1e-9);
        EXPECT_NEAR(user.margins.top, row.top, 1e-9);
        EXPECT_NEAR(field("sbWidth")->value(), row.width, 1e-9);
    }

    // Unit names are matched without regard to case, and an unknown name or an unknown unit value
    // falls back to inches.
    EXPECT_EQ(CKvWidgetPaperSizes::s2u(QStringLiteral("MM")), OdDbPlotSettings::kMillimeters);
    EXPECT_EQ(CKvWidgetPaperSizes::s2u(QStringLiteral("pixels")), OdDbPlotSettings::kPixels);
    EXPECT_EQ(CKvWidgetPaperSizes::s2u(QStringLiteral("furlongs")), OdDbPlotSettings::kInches);
    EXPECT_EQ(CKvWidgetPaperSizes::u2s(OdDbPlotSettings::PlotPaperUnits(7)), QStringLiteral("Inches"));
}
} // namespace
