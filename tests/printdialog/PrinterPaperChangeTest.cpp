#include "PrintDialogFixture.h"

#include "KvPlotSettingsImpl.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace
{
using Common = CKvQtPrintSettings::Common;
using Trace = std::vector<std::string>;

// Compared letter for letter with the validationError entry after %1 has been replaced by the
// printer's name. The adjacent literals join into one text, so the spaces at their ends count.
const char* const kPlotterMessage =
    "The plotter '%1' cannot be used for one of these reasons: the driver cannot be found, the device cannot "
    "be "
    "found, or the driver has a problem. The 'None' plot device has been substituted.";

// Fields not set here keep the defaults of Common. That includes validate, which a test has to
// switch off itself when it wants a record that is not answered.
Common record(quint64 flags, const QString& printer, const QString& paper = QString(), int depth = 0)
{
    Common common;
    common.flags = flags;
    common.printer = printer;
    common.paper = paper;
    common.depth = depth;
    return common;
}

class PrinterPaperChangeTest : public KvPrintDialogTest::ModelTest
{
protected:
    // Whether the "None" device lists a paper of that canonical name.
    bool noneHas(const QString& name)
    {
        // Reads the device's own configuration and not a model, so it sees the media of whichever
        // model put it there.
        const auto& medias = config(L"None")->GetMedias();
        return std::any_of(medias.begin(), medias.end(),
                           [&name](const std::pair<CKvString, MediaInfo>& media)
                           { return media.first.toQString() == name; });
    }

    static long count(const Trace& trace, const std::string& name)
    {
        // rfind() with position 0 can match only at the start of the entry. The added parenthesis
        // ends the name, so a longer name that begins alike is not counted.
        return std::count_if(trace.begin(), trace.end(),
                             [&name](const std::string& entry) { return entry.rfind(name + "(", 0) == 0; });
    }

    // Plays the user's part in the next paper-size warning: cancel, or OK with an option.
    static void answerWarning(int option)
    {
        // The script runs later, inside the modal dialog, when this function has already returned.
        // That is why option is captured by value.
        KvDialogTest::pushScript(
            [option](QDialog& dialog)
            {
                auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
                // A negative option cancels, 0 takes radioButton_2, and other values take
                // radioButton_3.
                if (option < 0)
                {
                    buttons->button(QDialogButtonBox::Cancel)->click();
                    return;
                }
                // The choice has to be made before the click, because click() runs the button's
                // handlers at once.
                dialog
                    .findChild<QRadioButton*>(option == 0 ? QStringLiteral("radioButton_2")
                                                          : QStringLiteral("radioButton_3"))
                    ->setChecked(true);
                buttons->button(QDialogButtonBox::Ok)->click();
            });
    }

    // Records and replies carry this shown name, while systemPrinterName() answers the plain
    // "None".
    const QString none = CKvPlotSettingsBase::shownNoneDevice().toQString();
};

// A reply carries the depth of its request plus one, so two sides that keep answering each other
// stop at the limit. Depths of 63 and more, negative depths and records with validate off leave
// the printer at SVG and send nothing.
TEST_F(PrinterPaperChangeTest, RecordsThatAreNotToBeValidatedOrHaveGoneRoundTooOftenChangeNothing)
{
    CKvQtPrintSettings& m = makeModel();
    Common quiet = record(Common::kPrinter, "PDF");
    quiet.validate = false;
    m.validateCommon(quiet);
    for (int depth : {63, 64, -2, 1 << 30})
        m.validateCommon(record(Common::kPrinter, "PDF", QString(), depth));
    EXPECT_TRUE(trace->take().empty());
    EXPECT_EQ(m.systemPrinterName(), CKvString(L"SVG"));

    // Depth 62 is the last that is answered, with 63.
    m.validateCommon(record(Common::kPrinter, "SVG", QString(), 62));
    // The record before this one names the printer already in use, so this is the one that
    // switches to PDF and whose reply ends the trace.
    m.validateCommon(record(Common::kPrinter, "PDF", QString(), 62));
    // The 18 characters are "updateGuiCommon(" and "{1", so only the kind of reply is compared
    // here and not its other fields.
    EXPECT_EQ(trace->take().back().substr(0, 18), "updateGuiCommon({1");
    EXPECT_EQ(m.systemPrinterName(), CKvString(L"PDF"));
}

TEST_F(PrinterPaperChangeTest, ThePrinterAlreadyShownOnlyRefreshesThePaperList)
{
    CKvQtPrintSettings& m = makeModel();
    m.validateCommon(record(Common::kPrinter, "SVG"));
    // The reply has flags 2 and an empty printer field: it speaks of the paper alone. It carries
    // the shown name "Alpha paper", where the canonical name is "Alpha".
    EXPECT_EQ(trace->take(), (Trace{"updatePaperNames([Alpha paper, Poster])",
                                    "updateGuiCommon({2 u- \"\" \"Alpha paper\" 0})"}));
}

TEST_F(PrinterPaperChangeTest, TheNoneDeviceKeepsThePreviousPaperSizeAsAMediaOfItsOwn)
{
    CKvQtPrintSettings& m = makeModel(L"SVG", L"Poster");
    ASSERT_EQ(m.paperWidth(), 500.0);
    const QString fake = QStringLiteral("Previous paper size (500 x 700 mm)");

    // Depth 4 comes back as 5 in the last reply below.
    m.validateCommon(record(Common::kPrinter, none, QString(), 4));
    EXPECT_EQ(m.systemPrinterName(), CKvString(L"None"));
    EXPECT_EQ(m.paperName().toQString(), fake);
    EXPECT_EQ(m.paperWidth(), 500.0);
    EXPECT_EQ(m.paperHeight(), 700.0);
    EXPECT_EQ(m.fakePaperName(), fake);
    EXPECT_TRUE(noneHas(fake));

    const Trace sent = trace->take();
    // The papers of the device being left are sent first, before the change to "None".
    EXPECT_EQ(sent.front(), "updatePaperNames([Alpha paper, Poster])");
    EXPECT_EQ(count(sent, "modified"), 2); // once for the media, once after the change
    EXPECT_EQ(sent.back(), "updateGuiCommon({1 uv \"" + none.toStdString() + "\" \"\" 5})");
    EXPECT_TRUE(messages().empty());

    // Back to a device with a paper of that size: the media goes at the end.
    m.validateCommon(record(Common::kPrinter, "SVG"));
    // The record names no paper, so Poster is found again by its size of 500 x 700 mm.
    EXPECT_EQ(m.paperName(), CKvString(L"Poster"));
    EXPECT_TRUE(m.fakePaperName().isEmpty());
    EXPECT_FALSE(noneHas(fake));
    const Trace back = trace->take();
    EXPECT_EQ(back.back(), "updateGuiCommon({1 uv \"SVG\" \"\" 1})");
}

TEST_F(PrinterPaperChangeTest, EachModelHoldsItsPreviousPaperUntilItLetsGo)
{
    const QString fake = QStringLiteral("Previous paper size (500 x 700 mm)");
    CKvQtPrintSettings& first = makeModel(L"SVG", L"Poster");
    // Built by hand, because a second makeModel() is not used for it: the model behind "first"
    // must stay alive beside this one.
    other.reset(new CKvQtPrintSettings);
    other->setSystemPrinterName(L"SVG");
    other->setSystemPaperName(L"Poster");

    first.validateCommon(record(Common::kPrinter, none));
    other->validateCommon(record(Common::kPrinter, none));
    EXPECT_TRUE(noneHas(fake));

    // The first model leaves the "None" device: the other one still shows the media.
    first.validateCommon(record(Common::kPrinter, "SVG"));
    EXPECT_TRUE(noneHas(fake));
    EXPECT_EQ(other->paperName().toQString(), fake);

    // A model that goes takes its media with it.
    other.reset();
    EXPECT_FALSE(noneHas(fake));

    // A second previous paper replaces the first.
    CKvPlotSettingsImpl a4, letter;
    // Sizes are given in millimetres whatever the paper units are: 215.9 / 25.4 = 8.5 and 279.4 /
    // 25.4 = 11 give the name in inches below.
    a4.setPaperSize(210, 297);
    a4.setPaperUnits(OdDbPlotSettings::kMillimeters);
    letter.setPaperSize(215.9, 279.4);
    letter.setPaperUnits(OdDbPlotSettings::kInches);
    first.addFakePreviousPaperSize(a4);
    first.addFakePreviousPaperSize(letter);
    EXPECT_FALSE(noneHas(QStringLiteral("Previous paper size (210 x 297 mm)")));
    EXPECT_TRUE(noneHas(QStringLiteral("Previous paper size (8.5 x 11 Inches)")));
    // Destroys the model that "first" refers to. The reference must not be used after this.
    model.reset();
    EXPECT_FALSE(noneHas(QStringLiteral("Previous paper size (8.5 x 11 Inches)")));
}

TEST_F(PrinterPaperChangeTest, APreviousPaperInInchesIsNamedAndMeasuredInInches)
{
    CKvQtPrintSettings& m = makeModel(L"None", L"");
    CKvPlotSettingsImpl letter;
    letter.setPaperSize(215.9, 279.4);
    // Margins are in millimetres too: the second, 12.7, becomes 0.5 inch at the top, and the
    // fourth, 50.8, becomes 2 inches at the bottom.
    letter.setMargins(25.4, 12.7, 25.4, 50.8);
    letter.setPaperUnits(OdDbPlotSettings::kInches);
    m.addFakePreviousPaperSize(letter);

    const QString name = QStringLiteral("Previous paper size (8.5 x 11 Inches)");
    EXPECT_EQ(m.fakePaperName(), name);
    // Adding the media also selects it as the model's paper.
    EXPECT_EQ(m.systemPaperName().toQString(), name);
    for (const auto& media : config(L"None")->GetMedias())
    {
        if (media.first.toQString() != name)
            continue;
        EXPECT_DOUBLE_EQ(media.second.size.x, 8.5);
        EXPECT_DOUBLE_EQ(media.second.size.y, 11.0);
        EXPECT_DOUBLE_EQ(media.second.margins.left, 1.0);
        EXPECT_DOUBLE_EQ(media.second.margins.top, 0.5);
        EXPECT_DOUBLE_EQ(media.second.margins.right, 1.0);
        EXPECT_DOUBLE_EQ(media.second.margins.bottom, 2.0);
        EXPECT_EQ(media.second.units, OdDbPlotSettings::kInches);
    }
    m.removeFakePreviousPaperSize();
    EXPECT_TRUE(m.fakePaperName().isEmpty());
    EXPECT_FALSE(noneHas(name));
}

TEST_F(PrinterPaperChangeTest, ADeviceWithoutThePaperAsksTheUser)
{
    struct Row
    {
        int answer; // -1 cancel, else the option
        // An empty paper means that the row does not state one. For option 1 it is compared with
        // the device's default further down.
        CKvString printer, paper;
        std::string replyPrinter;
    };
    // The PDF device has no 500 x 700 mm paper.
    const Row rows[] = {
        {-1, L"SVG", L"Poster", "SVG"},
        {0, L"PDF", CKvString(), "PDF"},
        {1, L"PDF", CKvString(), "PDF"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.answer);
        CKvQtPrintSettings& m = makeModel(L"SVG", L"Poster");
        // The offset has to come through each of the three answers unchanged.
        ASSERT_TRUE(m.setRelativeOffset({10, 20}));
        CKvPlotSettingsImpl before;
        // A copy taken before the request, against which difference() shows that a cancel left no
        // setting changed.
        before.rawAssign(m);
        answerWarning(row.answer);
        m.validateCommon(record(Common::kPrinter, "PDF"));

        // Stops the test if no dialog ran, which also protects the access to element 0 below.
        ASSERT_EQ(KvDialogTest::runs().size(), 1u);
        EXPECT_EQ(KvDialogTest::runs()[0].objectName, QStringLiteral("CKvDlgPlotPaperSizeWarning"));
        // Forgets this run, so that the next row can again expect exactly one.
        KvDialogTest::reset();
        EXPECT_EQ(m.systemPrinterName(), row.printer);
        if (!row.paper.isEmpty())
        {
            EXPECT_EQ(m.systemPaperName(), row.paper);
        }
        if (row.answer < 0)
        {
            EXPECT_EQ(m.difference(before), 0u);
            // A cancel must also bring back the manager's current device, not only the model's
            // settings.
            EXPECT_TRUE(configManager->GetCurrentDevice()->matches(L"SVG"));
        }
        if (row.answer == 1)
        {
            // Option 1 takes the default paper of the new device.
            EXPECT_EQ(m.systemPaperName(), CKvPlotSettingsBase::defaultSystemPaperName(L"PDF"));
        }
        EXPECT_DOUBLE_EQ(m.relativeOffset().x, 10);
        EXPECT_DOUBLE_EQ(m.relativeOffset().y, 20);

        const Trace sent = trace->take();
        // The old paper is shown while the user decides.
        EXPECT_EQ(sent[1], "updateGuiCommon({2 u- \"\" \"Poster\" 0})");
        // After a cancel the reply names SVG, which puts the dialog's printer back to the old one.
        EXPECT_EQ(sent.back(), "updateGuiCommon({1 uv \"" + row.replyPrinter + "\" \"\" 1})");
        EXPECT_TRUE(messages().empty());
    }
}

TEST_F(PrinterPaperChangeTest, ARefusedPrinterProposesTheNoneDevice)
{
    CKvQtPrintSettings& m = makeModel();
    // Set after makeModel(), so the refusal meets the change to PDF and not the set-up with SVG.
    OdTestSupport::refuseValidatorOp(validator, "setPlotCfgName", eInvalidInput);
    m.validateCommon(record(Common::kPrinter, "PDF"));
    EXPECT_EQ(m.systemPrinterName(), CKvString(L"SVG"));
    const Trace sent = trace->take();
    ASSERT_GE(sent.size(), 3u);
    // The message comes before the reply. The model itself stays on SVG; "None" is only proposed,
    // in a record that starts again at depth 0.
    EXPECT_EQ(sent[sent.size() - 2],
              "validationError(\"" + QString::fromLatin1(kPlotterMessage).arg("PDF").toStdString() + "\")");
    EXPECT_EQ(sent.back(), "updateGuiCommon({1 uv \"" + none.toStdString() + "\" \"\" 0})");
}

TEST_F(PrinterPaperChangeTest, ARefusedPaperNamesTheRequestedAndTheKeptPaper)
{
    CKvQtPrintSettings& m = makeModel();
    OdTestSupport::refuseValidatorOp(validator, "setCanonicalMediaName", eInvalidInput);
    // The closest match is refused too, since otherwise a similar paper could stand in and there
    // would be no error to report.
    OdTestSupport::refuseValidatorOp(validator, "setClosestMediaName", eInvalidInput);
    m.validateCommon(record(Common::kPaper, QString(), "Poster"));
    OdTestSupport::clearRefusals(validator);
    EXPECT_EQ(m.systemPaperName(), CKvString(L"Alpha"));
    const Trace sent = trace->take();
    // The message names the refused paper as it was requested and the kept one by its shown name.
    EXPECT_EQ(sent,
              (Trace{"updateRotation(0)",
                     "validationError(\"The media 'Poster' cannot be used. The 'Alpha paper' media has been "
                     "substituted.\")",
                     "updateGuiCommon({2 uv \"\" \"Alpha paper\" 1})"}));
}

TEST_F(PrinterPaperChangeTest, APrinterWithAPaperOfItsOwnNeedsNoWarning)
{
    // The dialog names the paper as well: the printer changes without asking, then the paper.
    CKvQtPrintSettings& m = makeModel(L"SVG", L"Poster");
    // Both flags are set, and the reply answers both with flags 3.
    m.validateCommon(record(Common::kPrinter | Common::kPaper, "PDF", "No such paper"));
    EXPECT_TRUE(KvDialogTest::runs().empty());
    EXPECT_EQ(m.systemPrinterName(), CKvString(L"PDF"));
    const Trace sent = trace->take();
    EXPECT_EQ(count(sent, "updatePaperNames"), 2); // the old device's papers, then the new one's
    // The device's closest paper stands in for the unknown one, and the reply names it.
    EXPECT_EQ(sent.back(),
              "updateGuiCommon({3 uv \"PDF\" \"" + m.paperName().toQString().toStdString() + "\" 1})");
    EXPECT_NE(m.paperName(), CKvString(L"No such paper"));
}

TEST_F(PrinterPaperChangeTest, APaperOfTheSameDeviceIsTaken)
{
    CKvQtPrintSettings& m = makeModel();
    m.validateCommon(record(Common::kPaper, QString(), "Poster"));
    EXPECT_EQ(m.systemPaperName(), CKvString(L"Poster"));
    const Trace sent = trace->take();
    // Two records go out: first one with printer and paper at depth 0, and at the end the answer
    // to the request at depth 1.
    EXPECT_EQ(sent.front(), "updateGuiCommon({3 uv \"SVG\" \"Poster\" 0})");
    EXPECT_EQ(sent.back(), "updateGuiCommon({2 uv \"\" \"Poster\" 1})");
    EXPECT_EQ(count(sent, "updatePaperWidth"), 1);
    EXPECT_TRUE(messages().empty());
}
} // namespace
