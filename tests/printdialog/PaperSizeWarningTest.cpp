/*
 * Checks the dialog that asks what to do when a printer does not support the chosen paper: its
 * widgets, the texts of its two options and the answer of a modal run. The fixture gives the SVG
 * device two papers and puts a Letter sheet into the plot settings from which the fixture's tests
 * build their dialogs. A modal run needs its script queued before exec(), because the script then
 * acts as the user. The last test stands outside the fixture and covers a run with no script
 * queued.
 */
#include "PrintDialogFixture.h"

#include "KvDlgPlotPaperSizeWarning.h"
#include "KvPlotSettingsImpl.h"
#include "ui_KvDlgPlotPaperSizeWarning.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace
{
class PaperSizeWarningTest : public KvPrintDialogTest::ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        // The narrow name is the one the option texts show: they read "Alpha paper", not "Alpha".
        const MediaInfoBase table[] = {{"Alpha paper", L"Alpha", 210, 297, 1, {0, 0, 0, 0}},
                                       {"Letter", L"Letter", 215.9, 279.4, 1, {0, 0, 0, 0}}};
        config(L"SVG")->SetMedias(table, 2, nullptr);
        config(L"SVG")->setCurrentMedia(CKvString());
        // The name and size repeat the Letter row of the table exactly, so the closest paper is
        // Letter with no difference in size.
        settings.setSystemPrinterName(L"SVG");
        settings.setSystemPaperName(L"Letter");
        settings.setPaperSize(215.9, 279.4);
    }

    // Gives null when no descendant has both this type and this name, so callers assert the result
    // before they use it.
    template <class T> static T* child(QWidget& dialog, const char* name)
    {
        return dialog.findChild<T*>(QString::fromLatin1(name));
    }

    CKvPlotSettingsImpl settings;
};

TEST_F(PaperSizeWarningTest, TheFormHoldsItsWidgetsUnderTheirNames)
{
    CKvDlgPlotPaperSizeWarning dialog(settings, OdDbPlotSettings::kMillimeters, nullptr);
    EXPECT_EQ(dialog.objectName(), QStringLiteral("CKvDlgPlotPaperSizeWarning"));
    EXPECT_EQ(dialog.size(), QSize(364, 126));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("KVExportTest")); // the host's application title
    EXPECT_EQ(dialog.windowFlags() &
                  (Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
              Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowContextHelpButtonHint);

    QLabel* label = child<QLabel>(dialog, "label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("The paper size is not supported by specified printer."));
    QLabel* icon = child<QLabel>(dialog, "label_2");
    ASSERT_NE(icon, nullptr);
    // A label without a picture returns an empty pixmap here, whose size is 0 x 0, so the size
    // check also proves that the icon was loaded.
    EXPECT_EQ(icon->pixmap(Qt::ReturnByValue).size(), QSize(50, 50));
    EXPECT_EQ(icon->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);

    QDialogButtonBox* buttons = child<QDialogButtonBox>(dialog, "buttonBox");
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(buttons->property("kvHostStyle"), QVariant(true)); // the command library's button box
    EXPECT_EQ(buttons->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_TRUE(buttons->centerButtons());
    for (const char* name : {"verticalLayout_2", "horizontalLayout", "verticalLayout", "gridLayout"})
        EXPECT_NE(dialog.findChild<QLayout*>(QString::fromLatin1(name)), nullptr) << name;

    // One of the two options at a time, the closest paper first.
    QRadioButton* closest = child<QRadioButton>(dialog, "radioButton_2");
    QRadioButton* standard = child<QRadioButton>(dialog, "radioButton_3");
    ASSERT_TRUE(closest && standard);
    EXPECT_TRUE(closest->isChecked());
    EXPECT_EQ(dialog.selectedOption(), 0);
    // Only the second button is touched. The first must clear by itself, and selectedOption() must
    // follow from 0 to 1.
    standard->setChecked(true);
    EXPECT_FALSE(closest->isChecked());
    EXPECT_EQ(dialog.selectedOption(), 1);
}

TEST_F(PaperSizeWarningTest, SizesAreShownInThePreviousUnits)
{
    struct Row
    {
        OdDbPlotSettings::PlotPaperUnits units;
        const char* closest;
        const char* standard;
    };
    // SVG is no platform printer: its default sheet is 420 x 297 mm, whose closest paper is
    // the Alpha paper.
    const Row rows[] = {
        {OdDbPlotSettings::kInches, "Use the closest paper size: Letter (8.5 x 11 Inches)",
         "Use the default paper size: Alpha paper (16.5354 x 11.6929 Inches)"},
        {OdDbPlotSettings::kMillimeters, "Use the closest paper size: Letter (215.9 x 279.4 mm)",
         "Use the default paper size: Alpha paper (420 x 297 mm)"},
        {OdDbPlotSettings::kPixels, "Use the closest paper size: Letter (215.9 x 279.4 mm)",
         "Use the default paper size: Alpha paper (420 x 297 mm)"},
    };
    for (const Row& row : rows)
    {
        // The inch texts are the millimetre sizes divided by 25.4: 215.9 gives 8.5, 420 gives
        // 16.5354 and 297 gives 11.6929. Pixels are no unit for a sheet, so that row expects the
        // same texts as millimetres.
        SCOPED_TRACE(row.units);
        CKvDlgPlotPaperSizeWarning dialog(settings, row.units, nullptr);
        EXPECT_EQ(dialog.GetUI()->radioButton_2->text().toStdString(), row.closest);
        EXPECT_EQ(dialog.GetUI()->radioButton_3->text().toStdString(), row.standard);
    }
}

TEST_F(PaperSizeWarningTest, AModalRunAnswersWhatTheUserDidAndLeavesAScreenshot)
{
    QString shot;
    // Queued before exec(), which returns only once the dialog is closed. The picture is taken
    // before the second option is ticked, and the click on OK comes last because it ends the run.
    KvDialogTest::pushScript(
        [&shot](QDialog& dialog)
        {
            shot = KvPrintDialogTest::saveScreenshot(dialog, QStringLiteral("paper-size-warning"));
            dialog.findChild<QRadioButton*>(QStringLiteral("radioButton_3"))->setChecked(true);
            dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))
                ->button(QDialogButtonBox::Ok)
                ->click();
        });
    CKvDlgPlotPaperSizeWarning accepted(settings, OdDbPlotSettings::kInches, nullptr);
    EXPECT_EQ(accepted.exec(), 1);
    EXPECT_EQ(accepted.selectedOption(), 1);
    // An image that could not be loaded from the path is null, so this fails if the script never
    // ran or wrote no file.
    const QImage image(shot);
    EXPECT_FALSE(image.isNull()) << shot.toStdString();
    EXPECT_GE(image.width(), 300);

    KvDialogTest::pushScript(
        [](QDialog& dialog)
        {
            dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))
                ->button(QDialogButtonBox::Cancel)
                ->click();
        });
    CKvDlgPlotPaperSizeWarning cancelled(settings, OdDbPlotSettings::kInches, nullptr);
    EXPECT_EQ(cancelled.exec(), 0);
    // The accepted run was recorded too, so the cancelled one is the last entry.
    EXPECT_EQ(KvDialogTest::runs().back().objectName, QStringLiteral("CKvDlgPlotPaperSizeWarning"));
}
} // namespace

// Without a display (the offscreen platform of the tests) nobody can answer an unscripted
// dialog: its run is rejected at once instead of waiting.
TEST(UnscriptedDialogTest, WithoutADisplayAnUnscriptedRunIsRejectedAtOnce)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    // There is no fixture to clear earlier runs and scripts here. Without the reset the count of
    // one run below would depend on the tests that ran before.
    KvDialogTest::reset();
    CKvDialog dialog(nullptr);
    dialog.setObjectName(QStringLiteral("unscripted"));
    EXPECT_EQ(dialog.exec(), 0);
    EXPECT_FALSE(dialog.isVisible());
    const std::vector<KvDialogTest::Run> runs = KvDialogTest::runs();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].objectName, QStringLiteral("unscripted"));
}
