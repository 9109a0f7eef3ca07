/*
 * Pins down how the print dialog's model talks to its listeners: which signals a change mask
 * sends, with what values and in what order. Apart from the metaobject check, the tests get a
 * model from makeModel, whose trace starts only after the device and paper are set, so the setup
 * leaves no entries. They then change values, call signalChanges or signalAll and compare the
 * recorded text. Taking the trace also empties it, so an expectation covers just what was sent
 * since the previous take, and a forgotten take shifts the indices in the next check.
 */
#include "PrintDialogFixture.h"

#include "KvLayout.h"
#include "KvPlotSettingsImpl.h"

#include "AppKitTestSupport.h"

#include <QMetaMethod>

#include <atomic>
#include <thread>

namespace
{
using KvPrintDialogTest::ModelTest;
using Trace = std::vector<std::string>;

// The cast comes before the shift because shifting a plain int by 32 is undefined; the mask needs
// bits above the low 32.
const CKvPlotSettingsBase::Values kBit32 = CKvPlotSettingsBase::Values(1) << 32;

// Starting at methodOffset leaves out what QObject itself declares, such as destroyed and
// deleteLater, so the result holds the class's own methods in metaobject order. The signatures are
// in Qt's normalized form, where a const reference parameter appears as the bare type.
std::vector<std::string> methods(const QMetaObject& meta, QMetaMethod::MethodType type)
{
    std::vector<std::string> out;
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i)
        if (meta.method(i).methodType() == type)
            out.push_back(meta.method(i).methodSignature().toStdString());
    return out;
}

// Compares whole lists, so adding, removing, renaming or moving a signal or slot fails here.
// String-based connections match on the exact signature text, including the scope in front of
// nested types, and index-based ones depend on the position.
TEST_F(ModelTest, TheHostConnectsToFortyThreeSignalsAndTwentyEightSlotsInThisOrder)
{
    const QMetaObject& meta = CKvQtPrintSettings::staticMetaObject;
    EXPECT_STREQ(meta.className(), "CKvQtPrintSettings");
    const std::vector<std::string> signalList = {
        "modified(CKvPlotSettingsBase::Values)",
        "validationError(QString)",
        "updatePaperNames(QStringList)",
        "updatePrinterInfo(QString,QString,QString)",
        "updateGuiCommon(CKvQtPrintSettings::Common)",
        "updateNonePrinter()",
        "updateSystemPrinter()",
        "updateSystemFilePrinter()",
        "updateBuiltInPrinter()",
        "updatePaperUnits(OdDbPlotSettings::PlotPaperUnits)",
        "updatePaperWidth(double)",
        "updatePaperHeight(double)",
        "updateTopMargin(double)",
        "updateRightMargin(double)",
        "updateBottomMargin(double)",
        "updateLeftMargin(double)",
        "updateUseStdScale(bool)",
        "updateScaleType(OdDbPlotSettings::StdScaleType)",
        "updateScaleFactor(double)",
        "updateCustomPrintScale(double,double)",
        "updateScaleLineweights(bool)",
        "updatePlotType(OdDbPlotSettings::PlotType)",
        "updateViewName(QString)",
        "updateWindow(CKvPlotSettingsBase::Window)",
        "updateCurrentStylesheet(QString)",
        "updateShadePlot(OdDbPlotSettings::ShadePlotType)",
        "updateShadePlotResLevel(OdDbPlotSettings::ShadePlotResLevel)",
        "updateShadePlotCustomDPI(int)",
        "updateRotation(OdDbPlotSettings::PlotRotation)",
        "updateCentered(bool)",
        "updateOffset(CKvPlotSettingsBase::Offset)",
        "updateOffsetGui(CKvPlotSettingsBase::Offset)",
        "updatePaperImageOrigin(OdGePoint2d)",
        "updateUsePrintStyles(bool)",
        "updateDisplayPrintStyles(bool)",
        "updateUseLineWeights(bool)",
        "updatePrintSheetLast(bool)",
        "updateHideGeometry(bool)",
        "updatePrintToFile(bool,bool)",
        "updatePrintToFileCapability(bool)",
        "updateNumberOfCopies(int)",
        "updatePlotStampValue(bool)",
        "updateUsePlotTransparency(bool)",
    };
    EXPECT_EQ(methods(meta, QMetaMethod::Signal), signalList);

    const std::vector<std::string> slotList = {
        "validateCommon(CKvQtPrintSettings::Common)",
        "validatePaperUnits(OdDbPlotSettings::PlotPaperUnits)",
        "validateUseStdScale(bool)",
        "validateScaleType(OdDbPlotSettings::StdScaleType)",
        "validateCustomPrintScale(double,double)",
        "validateScaleLineweights(bool)",
        "validatePlotType(OdDbPlotSettings::PlotType)",
        "validateViewName(QString)",
        "validateWindow(CKvPlotSettingsBase::Window)",
        "validateCurrentStylesheet(QString)",
        "validateShadePlot(OdDbPlotSettings::ShadePlotType)",
        "validateShadePlotResLevel(OdDbPlotSettings::ShadePlotResLevel)",
        "validateShadePlotCustomDPI(int)",
        "validateRotation(OdDbPlotSettings::PlotRotation)",
        "validateCentered(bool)",
        "validateOffset(CKvPlotSettingsBase::Offset)",
        "validatePaperImageOrigin(OdGePoint2d)",
        "validateUsePrintStyles(bool)",
        "validateDisplayPrintStyles(bool)",
        "validateUseLineWeights(bool)",
        "validatePrintSheetLast(bool)",
        "validateHideGeometry(bool)",
        "validatePrintToFile(bool)",
        "validateNumberOfCopies(int)",
        "validatePrintStamp(bool)",
        "validateMargins(double,double,double,double)",
        "validateUsePlotTransparency(bool)",
        "set(NSPrintInfo*)",
    };
    EXPECT_EQ(methods(meta, QMetaMethod::Slot), slotList);
    // Qt's metaobject puts signals before slots, so the first slot's local index equals the number
    // of signals. One more signal would move it to 44 and shift the slots after it as well.
    EXPECT_EQ(meta.indexOfSlot("validateCommon(CKvQtPrintSettings::Common)") - meta.methodOffset(), 43);
    // Looking up an unregistered name gives 0 instead of a type id. Equal ids mean that the
    // spelling used in the signatures resolves to this very type, which Qt needs to copy the
    // argument for a queued connection.
    EXPECT_EQ(QMetaType::type("CKvQtPrintSettings::Common"), qMetaTypeId<CKvQtPrintSettings::Common>());
}

TEST_F(ModelTest, AMaskSendsTheSignalsOfItsBitsThenModified)
{
    CKvQtPrintSettings& m = makeModel();
    // Changes the stored scale without sending anything: the zero mask in the first row expects an
    // empty trace, and that trace would still hold a signal from this call.
    m.setCustomPrintScale(1, 48);
    struct Row
    {
        CKvPlotSettingsBase::Values mask;
        Trace expected;
    };
    // The mask reported by modified can be wider than the one passed in: 0x400 comes back as
    // 0xc00, yet 0x2000 stays 0x2000 although it sends the same scale signal as 0x6000. A zero
    // mask sends nothing, not even modified. The margins trace back to the fixture's "Alpha
    // paper", listed as left 5, bottom 6, right 7, top 8, but are sent as top, right, bottom,
    // left.
    const Row rows[] = {
        {0, {}},
        {0x400, {"updateUseStdScale(true)", "updateScaleType(16)", "modified(0xc00)"}},
        {0x2, {"updateGuiCommon({3 uv \"SVG\" \"Alpha paper\" 0})", "updateRotation(0)", "modified(0x2)"}},
        {0x6000, {"updateCustomPrintScale(1, 48)", "modified(0x6000)"}},
        {0x2000, {"updateCustomPrintScale(1, 48)", "modified(0x2000)"}},
        {0x30, {"updatePaperWidth(210)", "updatePaperHeight(297)", "modified(0x30)"}},
        {0x3c0,
         {"updateTopMargin(8)", "updateRightMargin(7)", "updateBottomMargin(6)", "updateLeftMargin(5)",
          "modified(0x3c0)"}},
        // No value of their own: only modified.
        {0x4, {"modified(0x4)"}},
        {CKvPlotSettingsBase::Values(1) << 33, {"modified(0x200000000)"}},
        {CKvPlotSettingsBase::Values(1) << 35, {"modified(0x800000000)"}},
        {kBit32 | 0x80000000,
         {"updatePrintToFile(false, true)", "updateNumberOfCopies(1)", "modified(0x180000000)"}},
        {CKvPlotSettingsBase::Values(1) << 34, {"updateUsePlotTransparency(false)", "modified(0x400000000)"}},
        {(CKvPlotSettingsBase::Values(1) << 36) | 0x18000000,
         {"updateUsePrintStyles(false)", "updateDisplayPrintStyles(false)", "updateUseLineWeights(false)",
          "modified(0x1018000000)"}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.mask);
        m.signalChanges(row.mask);
        // Taking the trace here also clears it, so no row sees the signals of the one before.
        EXPECT_EQ(trace->take(), row.expected);
    }
}

TEST_F(ModelTest, SignalAllSendsEveryValueInTheDialogsOrder)
{
    CKvQtPrintSettings& m = makeModel();
    m.signalAll();
    // The repeated names are intended. Rotation, the shown offset and print to file are each sent
    // twice, because the printer bit reports rotation and print to file, and the units bit reports
    // the shown offset, in addition to their own bits. The common group appears once, although
    // both 0x1 and 0x2 send it when used alone.
    const Trace expected = {"updateGuiCommon",
                            "updateBuiltInPrinter",
                            "updateRotation",
                            "updatePrinterInfo",
                            "updatePrintToFile",
                            "updatePrintToFileCapability",
                            "updatePaperUnits",
                            "updateOffsetGui",
                            "updatePaperWidth",
                            "updatePaperHeight",
                            "updateTopMargin",
                            "updateRightMargin",
                            "updateBottomMargin",
                            "updateLeftMargin",
                            "updateUseStdScale",
                            "updateScaleType",
                            "updateScaleFactor",
                            "updateCustomPrintScale",
                            "updateScaleLineweights",
                            "updatePlotType",
                            "updateViewName",
                            "updateWindow",
                            "updateCurrentStylesheet",
                            "updateShadePlot",
                            "updateShadePlotResLevel",
                            "updateShadePlotCustomDPI",
                            "updateRotation",
                            "updateCentered",
                            "updateOffset",
                            "updateOffsetGui",
                            "updatePaperImageOrigin",
                            "updateUsePrintStyles",
                            "updateDisplayPrintStyles",
                            "updateUseLineWeights",
                            "updatePrintSheetLast",
                            "updateHideGeometry",
                            "updatePrintToFile",
                            "updateNumberOfCopies",
                            "updateUsePlotTransparency",
                            "modified"};
    const Trace names = trace->takeNames();
    EXPECT_EQ(names, expected);

    m.signalAll();
    // The full mask is reported unchanged, including bits that have no value signal of their own,
    // such as 0x4.
    EXPECT_EQ(trace->take().back(), "modified(0xffffffffffffffff)");
}

TEST_F(ModelTest, ThePrinterBitNamesTheDeviceKindAndFollowsItsPlotToFileState)
{
    // The PDF device plots to a file: the model's flag follows it before it is reported.
    CKvQtPrintSettings& m = makeModel(L"PDF", L"");
    CKvString driver, location, comment;
    bool capability = false, plotsToFile = false, stamp = false;
    m.info(driver, location, comment, capability, plotsToFile, stamp);
    // A precondition for the rest: with a device that did not plot to a file, the false set next
    // would not be overridden and the test would prove nothing.
    ASSERT_TRUE(plotsToFile);
    m.setPrintToFile(false);
    m.signalChanges(0x1);
    const Trace pdf = trace->take();
    // Asserts instead of expecting, because the lines below index into the vector and a shorter
    // trace would be read out of bounds.
    ASSERT_EQ(pdf.size(), 7u);
    EXPECT_EQ(pdf[1], "updateBuiltInPrinter()");
    EXPECT_EQ(pdf[2], "updateRotation(0)");
    EXPECT_EQ(pdf[4], "updatePrintToFile(true, true)");
    EXPECT_EQ(pdf[5], std::string("updatePrintToFileCapability(") + (capability ? "true" : "false") + ")");
    EXPECT_EQ(pdf[6], "modified(0x1)");
    // Sending the signal has written to the model: the flag set to false above now reads true, so
    // signalChanges is not a pure report.
    EXPECT_TRUE(m.printToFile());

    // The "None" device gives no copies with its print to file.
    ASSERT_TRUE(m.setSystemPrinterName(L"None"));
    // Drops whatever the device change itself sent, so that index 0 below is the first signal of
    // the explicit mask.
    trace->take();
    m.signalChanges(0x1);
    const Trace none = trace->take();
    ASSERT_EQ(none.size(), 7u);
    EXPECT_EQ(none[0],
              "updateGuiCommon({3 uv \"None\" \"" + m.paperName().toQString().toStdString() + "\" 0})");
    EXPECT_EQ(none[1], "updateNonePrinter()");
    // Only the second argument is fixed here. The prefix is 18 characters long and the tail ",
    // false)" is 8, which leaves the first flag free to be either value.
    EXPECT_EQ(none[4].substr(0, 18), "updatePrintToFile(");
    EXPECT_EQ(none[4].substr(none[4].size() - 8), ", false)");

    ASSERT_TRUE(m.setSystemPrinterName(L"Printer A"));
    trace->take();
    m.signalChanges(0x1);
    EXPECT_EQ(trace->take()[1], "updateSystemPrinter()");
}

TEST_F(ModelTest, OffsetsAreSentInPaperUnitsAndShownWithTheOffsetMargins)
{
    CKvQtPrintSettings& m = makeModel();
    ASSERT_TRUE(m.setMargins(5, 6, 7, 8));
    ASSERT_TRUE(m.setPaperUnits(OdDbPlotSettings::kInches));
    // The offset is given in millimetres even though the paper units are now inches: 25.4 and 50.8
    // are reported as 1 and 2.
    ASSERT_TRUE(m.setOffset({25.4, 50.8}));

    m.signalChanges(0x2000000);
    EXPECT_EQ(trace->take(),
              (Trace{"updateOffset((1, 2))", "updateOffsetGui((1, 2))", "modified(0x2000000)"}));

    // With the host's offset setting on, the shown offset adds the left and bottom margins.
    KvKernelTest::setPlotOffsetSwitch(1);
    m.signalChanges(0x2000000);
    const Trace shown = trace->take();
    // The host setting affects only the shown offset; the plain one stays the same. The margin is
    // added in millimetres before the conversion, so a left margin of 5 would show (25.4 + 5) /
    // 25.4 = 1.196850394. Both sides go through the same ten-digit formatting, which hides
    // differences in the last bits.
    EXPECT_EQ(shown[0], "updateOffset((1, 2))");
    EXPECT_EQ(shown[1], "updateOffsetGui((" + KvPrintDialogTest::number((25.4 + m.leftMargin()) / 25.4) +
                            ", " + KvPrintDialogTest::number((50.8 + m.bottomMargin()) / 25.4) + "))");

    // The units bit sends the plain offset.
    m.signalChanges(0x8);
    // The host setting is still on at this point, so the result without margins comes from the
    // units bit and not from the setting being off.
    EXPECT_EQ(trace->take(), (Trace{"updatePaperUnits(0)", "updateOffsetGui((1, 2))", "modified(0x8)"}));
}

TEST_F(ModelTest, AssignCopiesTheOwnersFieldsButNotTheModelsState)
{
    CKvQtPrintSettings& source = makeModel();
    source.setBackgroundColor(Qt::red);
    source.setTag(42);
    source.setNumberOfCopies(3);
    // Sets the stop flag on the source only, so the check on the target can tell a copied flag
    // from one left at its default.
    source.stopPreviewRendering();

    CKvQtPrintSettings target;
    target.assign(source);
    EXPECT_EQ(target.backgroundColor(), QColor(Qt::red));
    EXPECT_EQ(target.tag(), 42);
    EXPECT_EQ(target.numberOfCopies(), 3);
    EXPECT_EQ(target.systemPrinterName(), CKvString(L"SVG"));
    EXPECT_FALSE(target.isPreviewAborted());
    EXPECT_TRUE(target.fakePaperName().isEmpty());
    // The trace listens to the source, so this also covers the setters called on it above: they
    // store their values silently.
    EXPECT_TRUE(trace->take().empty()); // no signal from copying

    CKvQtPrintSettings fresh;
    EXPECT_EQ(fresh.backgroundColor(), QColor(0, 0, 0, 0));
    // Transparent black built from four zeros is a valid colour, whereas a default-constructed
    // QColor is not.
    EXPECT_TRUE(fresh.backgroundColor().isValid());
    EXPECT_EQ(fresh.tag(), -1);
    // The cast selects assignment from the base class, which carries the base settings such as the
    // number of copies but leaves the tag at its initial -1. Only assign brings over the tag and
    // the background colour.
    fresh = static_cast<const CKvPlotSettingsBase&>(source);
    EXPECT_EQ(fresh.numberOfCopies(), 3);
    EXPECT_EQ(fresh.tag(), -1);

    CKvQtPrintSettings copied;
    source.copy(copied);
    EXPECT_EQ(copied.numberOfCopies(), 3);
    EXPECT_EQ(copied.tag(), -1);
}

TEST_F(ModelTest, SmallOperations)
{
    EXPECT_TRUE(CKvQtPrintSettings_toQt({}).isEmpty());
    EXPECT_EQ(CKvQtPrintSettings_toQt({L"a", L"b"}), (QStringList{"a", "b"}));

    CKvQtPrintSettings& m = makeModel();
    EXPECT_EQ(m.validRotation(OdDbPlotSettings::k270degrees), OdDbPlotSettings::k270degrees);
    EXPECT_EQ(m.allPaperNames(), (QStringList{"Alpha paper", "Poster"}));
    EXPECT_EQ(m.allPrinterNames(), CKvQtPrintSettings_toQt(CKvPlotSettingsBase::allPrinterNames()));
    EXPECT_EQ(m.allStyleNames().value(0), CKvPlotSettingsBase::shownNoneDevice().toQString());
    // The stored value is an int that starts at -1, while the signal carries a bool; the mask test
    // sees this initial state sent as false.
    EXPECT_EQ(m.usePlotTransparency(), -1);

    // Detached from any drawing it is never model space, and lists no views.
    m.setModel(true);
    EXPECT_FALSE(m.isModel());
    EXPECT_TRUE(m.allViewNames().isEmpty());

    // Attached, it answers for the drawing's active layout.
    OdDbDatabasePtr db = OdDbDatabase::createObject();
    m.setDatabase(db.get());
    EXPECT_EQ(m.isModel(), CKvLayout::active(db.get()).isModel());
    // Detaches before the local database pointer goes out of scope, since the fixture's model
    // lives on until TearDown.
    m.setDatabase(nullptr);
}

TEST_F(ModelTest, TheStopFlagIsWrittenOnOneThreadAndReadOnAnother)
{
    CKvQtPrintSettings& m = makeModel();
    EXPECT_FALSE(m.isPreviewAborted());
    std::atomic<bool> seen{false};
    std::thread render(
        [&m, &seen]
        {
            // The bound on the loop makes a stop that never becomes visible fail the test instead
            // of hanging it.
            for (int i = 0; i < 10000000 && !m.isPreviewAborted(); ++i)
                std::this_thread::yield();
            // Reads the flag again because the loop can also end by running out of turns.
            seen = m.isPreviewAborted();
        });
    m.stopPreviewRendering();
    render.join();
    EXPECT_TRUE(seen);
    // Must come after the join: clearing the flag earlier could hide the stop from the rendering
    // thread.
    m.enablePreviewRendering();
    EXPECT_FALSE(m.isPreviewAborted());
}

TEST_F(ModelTest, ThePrintInformationsValuesComeInWithTheirSignals)
{
    AppKitTest::setInstalledPrinters({"Printer A"});
    id info = AppKitTest::newPrintInfo();
    // The name matches the platform printer set up by the fixture, so the model can switch to it
    // from the SVG device it starts on.
    AppKitTest::setPrinterName(info, "Printer A");

    CKvQtPrintSettings& m = makeModel();
    m.set(reinterpret_cast<NSPrintInfo*>(info));
    EXPECT_EQ(m.systemPrinterName(), CKvString(L"Printer A"));
    const Trace sent = trace->take();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front().substr(0, 16), "updateGuiCommon(");
    EXPECT_EQ(sent[1], "updateSystemPrinter()");
    EXPECT_EQ(sent.back().substr(0, 9), "modified(");

    // The same information again changes nothing and says nothing.
    m.set(reinterpret_cast<NSPrintInfo*>(info));
    // Not even modified is sent, as with a zero mask, so passing the same information repeatedly
    // causes no updates in listeners.
    EXPECT_TRUE(trace->take().empty());
    objc_release(info);
}
} // namespace
