/*
 * Checks the page setup that reads and writes an object in a drawing through its id. A setter
 * takes one of two ways: through the plot settings validator, whose refusal becomes a false
 * result, or straight into the object. The tests tell them apart by the calls the validator
 * records and by how often the object is opened for read and for write. A table of the validated
 * setters is shared between the tests for results, for opening and for ids that do not open, so a
 * new validated setter belongs in that table.
 */
#include "KvDbPlotSettings.h"
#include "KvPlotSettings.h"
#include "KvPlotSettingsImpl.h"

#include "../common/DrawingFixture.h"

#include "DbLayout.h"
#include "OdError.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// Every test starts with a drawing that holds one named page setup, Setup, whose id the tests wrap
// in a CKvDbPlotSettings.
class DbPlotSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The validator is installed first. The view Front exists because the table of setters
        // below names it as the view to plot.
        validator = KvTest::installSharedValidator();
        KvTest::addView(db, L"Front");
        id = KvTest::addPageSetup(db, L"Setup");
    }
    // The validator and the host are shared by the tests, so refusals and messages must not reach
    // the next one.
    void TearDown() override { KvKernelTest::resetHost(); }

    // What the validator was asked to do since the calls were last cleared, in order, with the
    // arguments as text.
    std::vector<OdTestSupport::ValidatorCall> calls() const
    {
        return OdTestSupport::validatorCalls(validator);
    }

    // A plain pointer to the shared validator; the fixture does not delete it.
    OdDbPlotSettingsValidator* validator = nullptr;
    OdDbDatabasePtr db = OdDbDatabase::createObject();
    OdDbObjectId id;
};

// Returns what the setter returns, so one loop can check the result of setters with quite
// different parameters.
typedef std::function<bool(CKvDbPlotSettings&)> Setter;

// One row: the validator operation a setter has to reach, the call to make, and the arguments the
// validator should then have recorded.
struct ValidatedSetter
{
    const char* op;
    Setter set;
    // Text as the validator's record gives it: enumerators appear as their numbers (a turn of 270
    // degrees as 3) and flags as true or false.
    std::vector<std::string> args;
};

const std::vector<ValidatedSetter>& validatedSetters()
{
    typedef CKvDbPlotSettings S;
    // Built once and shared. The functions capture nothing and work on whatever page setup they
    // are given, so the rows can be used with any id. Setting the printer alone passes an empty
    // media name along, and setOffset and setRelativeOffset both end in setPlotOrigin.
    static const std::vector<ValidatedSetter> setters = {
        {"setPlotCfgName",
         [](S& s) { return s.setSystemPrinterName(CKvString(L"Plotter A")); },
         {"Plotter A", ""}},
        {"setCanonicalMediaName",
         [](S& s) { return s.setSystemPaperName(CKvString(L"ISO_A4")); },
         {"ISO_A4"}},
        {"setPlotPaperUnits", [](S& s) { return s.setPaperUnits(OdDbPlotSettings::kPixels); }, {"2"}},
        {"setUseStandardScale", [](S& s) { return s.setUseStdScale(true); }, {"true"}},
        {"setStdScaleType", [](S& s) { return s.setScaleType(OdDbPlotSettings::k1_2); }, {"17"}},
        {"setCustomPrintScale", [](S& s) { return s.setCustomPrintScale(1, 50); }, {"1", "50"}},
        {"setPlotType", [](S& s) { return s.setPlotType(OdDbPlotSettings::kWindow); }, {"4"}},
        {"setPlotViewName", [](S& s) { return s.setViewName(CKvString(L"Front")); }, {"Front"}},
        // The corners in the order given, not sorted.
        {"setPlotWindowArea",
         [](S& s) {
             // The order x1, y1, x2, y2 is kept on the way to the validator even though the first
             // corner is the larger one; the sorting shows when the window is read back.
             return s.setWindow({10, 20, 0, 5});
         },
         {"10", "20", "0", "5"}},
        {"setCurrentStyleSheet",
         [](S& s) { return s.setCurrentStylesheet(CKvString(L"mono.ctb")); },
         {"mono.ctb"}},
        {"setPlotRotation", [](S& s) { return s.setRotation(OdDbPlotSettings::k270degrees); }, {"3"}},
        {"setPlotCentered", [](S& s) { return s.setCentered(true); }, {"true"}},
        {"setPlotOrigin",
         [](S& s) {
             return s.setOffset({1.5, 2});
         },
         {"1.5", "2"}},
        {"setPlotOrigin",
         [](S& s) {
             return s.setRelativeOffset({3, 4});
         },
         {"3", "4"}},
        {"setPlotPaperMargins", [](S& s) { return s.setMargins(1, 2, 3, 4); }, {"1", "2", "3", "4"}},
        {"setPlotPaperSize", [](S& s) { return s.setPaperSize(210, 297); }, {"210", "297"}},
    };
    return setters;
}

TEST_F(DbPlotSettingsTest, ValidatedSettersAnswerTheValidatorsResult)
{
    CKvDbPlotSettings settings(id);
    for (const ValidatedSetter& s : validatedSetters())
    {
        // Refusals have to be cleared as well as calls: setPlotOrigin stands in two rows, and the
        // refusal set at the end of the first would make the second fail.
        OdTestSupport::clearValidatorCalls(validator);
        OdTestSupport::clearRefusals(validator);
        EXPECT_TRUE(s.set(settings)) << s.op;
        const auto made = calls();
        // Asserted, not just expected, because the next lines index the first call. One call also
        // means that a setter does not go to the validator twice.
        ASSERT_EQ(made.size(), 1u) << s.op;
        EXPECT_EQ(made[0].op, s.op);
        EXPECT_EQ(made[0].args, s.args) << s.op;

        // The second run of the same setter meets a refusal by the validator, which has to come
        // back as false and not as an exception.
        OdTestSupport::refuseValidatorOp(validator, s.op, eInvalidInput);
        EXPECT_FALSE(s.set(settings)) << s.op << " refused";
    }
}

TEST_F(DbPlotSettingsTest, ValidatedValuesReachTheObject)
{
    CKvDbPlotSettings settings(id);
    settings.setSystemPrinterName(CKvString(L"Plotter A"));
    settings.setRotation(OdDbPlotSettings::k90degrees);
    settings.setOffset({10, 20});
    // Given as (10, 20) and (0, 5), the window reads back with its corners sorted: x1 is the
    // smaller 0 and y2 the larger 20.
    settings.setWindow({10, 20, 0, 5});
    // The parameters run left, top, right, bottom, as the four checks at the end confirm.
    settings.setMargins(1, 2, 3, 4);

    // A second page setup on the same id reads what the first wrote.
    CKvDbPlotSettings other(id);
    EXPECT_EQ(other.systemPrinterName(), CKvString(L"Plotter A"));
    // The stored origin, unchanged at a quarter turn; the relative offset is the same.
    EXPECT_EQ(other.offset().x, 10);
    EXPECT_EQ(other.offset().y, 20);
    EXPECT_EQ(other.relativeOffset().x, 10);
    EXPECT_EQ(other.relativeOffset().y, 20);
    EXPECT_EQ(other.window().x1, 0);
    EXPECT_EQ(other.window().y2, 20);
    EXPECT_EQ(other.leftMargin(), 1);
    EXPECT_EQ(other.topMargin(), 2);
    EXPECT_EQ(other.rightMargin(), 3);
    EXPECT_EQ(other.bottomMargin(), 4);
}

TEST_F(DbPlotSettingsTest, StyleSheetShownAsNoneIsStoredEmpty)
{
    CKvDbPlotSettings settings(id);
    // None, spelled exactly so, is the word shown for having no style sheet and is stored as an
    // empty name. The comparison minds case, so none in lower case is kept as a name.
    settings.setCurrentStylesheet(CKvString(L"None"));
    EXPECT_TRUE(settings.currentStylesheet().isEmpty());
    settings.setCurrentStylesheet(CKvString(L"none"));
    EXPECT_EQ(settings.currentStylesheet(), CKvString(L"none"));
}

TEST_F(DbPlotSettingsTest, DirectValuesAndTheValuesItDoesNotKeep)
{
    CKvDbPlotSettings settings(id);
    EXPECT_TRUE(settings.setShadePlotCustomDPI(40000));
    // The value is kept in 16 signed bits: 40000 is past 32767 and wraps to 40000 - 65536 =
    // -25536, while the setter still answers true.
    EXPECT_EQ(settings.shadePlotCustomDPI(), -25536);
    EXPECT_TRUE(settings.setPrintSheetLast(true));
    // Printing the sheet last is stored in the object as drawing the viewports first.
    EXPECT_TRUE(KvTest::openForWrite(id)->drawViewportsFirst());
    EXPECT_TRUE(settings.setScaleFactor(0.25));
    EXPECT_EQ(settings.scaleFactor(), 0.25);
    // None of the setters so far goes through the validator, so no call may have been recorded.
    EXPECT_TRUE(calls().empty());

    // These three setters answer true although the drawing has no place for the values: the
    // getters go on answering one copy, no file and no stamp. A true result therefore does not
    // prove that the value was stored.
    EXPECT_TRUE(settings.setNumberOfCopies(3));
    EXPECT_TRUE(settings.setPrintToFile(true));
    EXPECT_TRUE(settings.setPrintStamp(true));
    EXPECT_EQ(settings.numberOfCopies(), 1);
    EXPECT_FALSE(settings.printToFile());
    EXPECT_FALSE(settings.printStamp());
}

TEST_F(DbPlotSettingsTest, GettersOpenForReadAndSettersForWrite)
{
    // One row: an operation and how many times it may open the object for read and for write. Zero
    // for both means that the answer does not come from the object at all, as with the number of
    // copies.
    struct Access
    {
        const char* what;
        std::function<void(CKvDbPlotSettings&)> run;
        int reads;
        int writes;
    };
    // A getter opens the object once for read, and most setters open it once for write. The rows
    // that depart from this carry a note or concern values the object does not hold. Opening for
    // write where reading is enough would mark the drawing as modified.
    typedef CKvDbPlotSettings S;
    const Access accesses[] = {
        {"database", [](S& s) { s.database(); }, 1, 0},
        {"isModel", [](S& s) { s.isModel(); }, 1, 0},
        {"name", [](S& s) { s.name(); }, 1, 0},
        {"systemPrinterName", [](S& s) { s.systemPrinterName(); }, 1, 0},
        {"systemPaperName", [](S& s) { s.systemPaperName(); }, 1, 0},
        {"viewName", [](S& s) { s.viewName(); }, 1, 0},
        {"currentStylesheet", [](S& s) { s.currentStylesheet(); }, 1, 0},
        {"paperUnits", [](S& s) { s.paperUnits(); }, 1, 0},
        {"paperWidth", [](S& s) { s.paperWidth(); }, 1, 0},
        {"paperHeight", [](S& s) { s.paperHeight(); }, 1, 0},
        {"topMargin", [](S& s) { s.topMargin(); }, 1, 0},
        {"rightMargin", [](S& s) { s.rightMargin(); }, 1, 0},
        {"bottomMargin", [](S& s) { s.bottomMargin(); }, 1, 0},
        {"leftMargin", [](S& s) { s.leftMargin(); }, 1, 0},
        {"useStdScale", [](S& s) { s.useStdScale(); }, 1, 0},
        {"scaleType", [](S& s) { s.scaleType(); }, 1, 0},
        {"scaleFactor", [](S& s) { s.scaleFactor(); }, 1, 0},
        {"numerator", [](S& s) { s.numerator(); }, 1, 0},
        {"denominator", [](S& s) { s.denominator(); }, 1, 0},
        {"scaleLineweights", [](S& s) { s.scaleLineweights(); }, 1, 0},
        {"plotType", [](S& s) { s.plotType(); }, 1, 0},
        {"window", [](S& s) { s.window(); }, 1, 0},
        {"shadePlot", [](S& s) { s.shadePlot(); }, 1, 0},
        {"shadePlotResLevel", [](S& s) { s.shadePlotResLevel(); }, 1, 0},
        {"shadePlotCustomDPI", [](S& s) { s.shadePlotCustomDPI(); }, 1, 0},
        {"rotation", [](S& s) { s.rotation(); }, 1, 0},
        {"centered", [](S& s) { s.centered(); }, 1, 0},
        {"offset", [](S& s) { s.offset(); }, 1, 0},
        {"relativeOffset", [](S& s) { s.relativeOffset(); }, 1, 0},
        {"paperImageOrigin", [](S& s) { s.paperImageOrigin(); }, 1, 0},
        {"usePrintStyles", [](S& s) { s.usePrintStyles(); }, 1, 0},
        {"displayPrintStyles", [](S& s) { s.displayPrintStyles(); }, 1, 0},
        {"useLineWeights", [](S& s) { s.useLineWeights(); }, 1, 0},
        {"printSheetLast", [](S& s) { s.printSheetLast(); }, 1, 0},
        {"hideGeometry", [](S& s) { s.hideGeometry(); }, 1, 0},
        {"usePlotTransparency", [](S& s) { s.usePlotTransparency(); }, 1, 0},
        {"printToFile", [](S& s) { s.printToFile(); }, 0, 0},
        {"numberOfCopies", [](S& s) { s.numberOfCopies(); }, 0, 0},
        {"setModel", [](S& s) { s.setModel(true); }, 0, 1},
        // The old name is read first, to rename the dictionary entry.
        {"setName", [](S& s) { s.setName(CKvString(L"Renamed")); }, 1, 1},
        {"setScaleLineweights", [](S& s) { s.setScaleLineweights(true); }, 0, 1},
        {"setShadePlot", [](S& s) { s.setShadePlot(OdDbPlotSettings::kHidden); }, 0, 1},
        {"setShadePlotResLevel", [](S& s) { s.setShadePlotResLevel(OdDbPlotSettings::kCustom); }, 0, 1},
        {"setShadePlotCustomDPI", [](S& s) { s.setShadePlotCustomDPI(300); }, 0, 1},
        {"setPaperImageOrigin", [](S& s) { s.setPaperImageOrigin(OdGePoint2d(1, 2)); }, 0, 1},
        {"setUsePrintStyles", [](S& s) { s.setUsePrintStyles(true); }, 0, 1},
        {"setDisplayPrintStyles", [](S& s) { s.setDisplayPrintStyles(true); }, 0, 1},
        {"setUseLineWeights", [](S& s) { s.setUseLineWeights(true); }, 0, 1},
        {"setPrintSheetLast", [](S& s) { s.setPrintSheetLast(true); }, 0, 1},
        {"setHideGeometry", [](S& s) { s.setHideGeometry(true); }, 0, 1},
        {"setUsePlotTransparency", [](S& s) { s.setUsePlotTransparency(true); }, 0, 1},
        {"setDatabase", [this](S& s) { s.setDatabase(db.get()); }, 0, 1},
        {"setDatabase(null)", [](S& s) { s.setDatabase(nullptr); }, 0, 0},
        // Written straight into the object, which is opened for read.
        {"setScaleFactor", [](S& s) { s.setScaleFactor(2.0); }, 1, 0},
        {"setNumberOfCopies", [](S& s) { s.setNumberOfCopies(2); }, 0, 0},
        {"ref", [](S& s) { s.ref(); }, 0, 1},
    };
    // One page setup serves all rows, and the rows change it, even its name; that does no harm
    // because it is found by its id.
    CKvDbPlotSettings settings(id);
    for (const Access& a : accesses)
    {
        // Reset before every row, so that the counts belong to that one operation.
        OdTestSupport::resetOpenCounts();
        a.run(settings);
        const OdTestSupport::OpenCounts counts = OdTestSupport::openCounts(id);
        EXPECT_EQ(counts.reads, a.reads) << a.what;
        EXPECT_EQ(counts.writes, a.writes) << a.what;
    }
    for (const ValidatedSetter& s : validatedSetters())
    {
        OdTestSupport::resetOpenCounts();
        // The result does not matter here. A validated setter opens the object once for write and
        // does not read it first.
        s.set(settings);
        EXPECT_EQ(OdTestSupport::openCounts(id).reads, 0) << s.op;
        EXPECT_EQ(OdTestSupport::openCounts(id).writes, 1) << s.op;
    }
}

TEST_F(DbPlotSettingsTest, SetNameRenamesTheDictionaryEntry)
{
    CKvDbPlotSettings settings(id);
    EXPECT_TRUE(settings.setName(CKvString(L"Renamed")));
    EXPECT_EQ(settings.name(), CKvString(L"Renamed"));
    // The dictionary is held open through the test, so the later checks see the renames as they
    // happen.
    OdDbDictionaryPtr dictionary = db->getPlotSettingsDictionaryId().safeOpenObject();
    EXPECT_EQ(dictionary->getAt(L"Renamed"), id);
    EXPECT_FALSE(dictionary->has(L"Setup"));

    // A name that another entry has: the object takes it, the entry keeps its own.
    KvTest::addPageSetup(db, L"Taken");
    // False does not mean that nothing happened: the object now carries the name Taken, while its
    // dictionary entry is still called Renamed.
    EXPECT_FALSE(settings.setName(CKvString(L"Taken")));
    EXPECT_EQ(settings.name(), CKvString(L"Taken"));
    EXPECT_EQ(dictionary->getAt(L"Renamed"), id);

    // A layout's own page setup is no dictionary entry.
    CKvDbPlotSettings layout(db->findLayoutNamed(L"Layout1"));
    // As above, the name itself is set; the result is false because there is no dictionary entry
    // to rename.
    EXPECT_FALSE(layout.setName(CKvString(L"Sheet")));
    EXPECT_EQ(layout.name(), CKvString(L"Sheet"));
}

TEST_F(DbPlotSettingsTest, PlotTransparencyLivesInTheExtendedData)
{
    CKvDbPlotSettings settings(id);
    // The application name must not be registered yet, so that its presence further down can be
    // put down to the setter.
    ASSERT_FALSE(KvTest::hasRegApp(db, L"PLOTTRANSPARENCY"));
    // Three answers are possible: -1 when the object holds no such data, then 0 and 1 for the
    // stored value.
    EXPECT_EQ(settings.usePlotTransparency(), -1);
    // Storing false is not the same as storing nothing: it registers the application and turns the
    // answer from -1 into 0.
    settings.setUsePlotTransparency(false);
    EXPECT_EQ(settings.usePlotTransparency(), 0);
    EXPECT_TRUE(KvTest::hasRegApp(db, L"PLOTTRANSPARENCY"));
    settings.setUsePlotTransparency(true);
    EXPECT_EQ(settings.usePlotTransparency(), 1);
    // The chain starts with the application's name, so the stored number is in the second item.
    OdResBufPtr data = KvTest::openForWrite(id)->xData(L"PLOTTRANSPARENCY");
    ASSERT_FALSE(data.isNull());
    ASSERT_FALSE(data->next().isNull());
    EXPECT_EQ(data->next()->getInt32(), 1);
}

TEST_F(DbPlotSettingsTest, RawAssignWritesPastTheValidator)
{
    // The source is held in memory and belongs to no drawing; its values are written directly into
    // the object behind the id.
    CKvPlotSettingsImpl source;
    source.setSystemPrinterName(CKvString(L"Plotter B"));
    source.setPaperSize(420, 297);
    source.setCentered(true);
    CKvDbPlotSettings settings(id);
    settings.rawAssign(source);
    EXPECT_EQ(settings.systemPrinterName(), CKvString(L"Plotter B"));
    EXPECT_EQ(settings.paperWidth(), 420);
    EXPECT_TRUE(settings.centered());
    EXPECT_TRUE(calls().empty()); // an in-memory source asks for no re-validation
}

TEST_F(DbPlotSettingsTest, AnObjectOfAnotherClassIsNotAPageSetup)
{
    // This id opens, but to a table and not to a page setup, so it differs from the ids in the
    // next test, which do not open at all.
    const OdDbObjectId view = db->getViewTableId();
    CKvDbPlotSettings settings(view);
    // The constructor accepts any id; the class is checked on first use, and a wrong one throws
    // instead of answering a default.
    EXPECT_THROW(settings.name(), OdError);
}

TEST_F(DbPlotSettingsTest, IdsThatDoNotOpenAnswerTheDefaultsOfAnEmptyHandle)
{
    // Three ways for an id not to open: it was never set, its object is erased, or its database is
    // gone.
    const OdDbObjectId erased = KvTest::addPageSetup(db, L"Erased");
    KvTest::openForWrite(erased)->erase();
    OdDbObjectId orphaned;
    {
        // The block's end releases the only reference to this database, which leaves the id
        // pointing to an object that no longer exists.
        OdDbDatabasePtr gone = OdDbDatabase::createObject();
        orphaned = KvTest::addPageSetup(gone, L"Orphan");
    }
    const struct
    {
        const char* what;
        OdDbObjectId id;
    } cases[] = {{"null id", OdDbObjectId()}, {"erased object", erased}, {"database gone", orphaned}};

    // The yardstick for the defaults: a handle with no page setup behind it.
    CKvPlotSettings empty;
    for (const auto& c : cases)
    {
        CKvDbPlotSettings settings(c.id);
        // No difference in any compared field; the lines below spell out some of the defaults,
        // such as millimetres for the units and -1 for the transparency.
        EXPECT_EQ(settings.difference(empty), 0u) << c.what;
        EXPECT_TRUE(settings.name().isEmpty()) << c.what;
        EXPECT_EQ(settings.database(), nullptr) << c.what;
        EXPECT_FALSE(settings.isModel()) << c.what;
        EXPECT_FALSE(settings.displayPrintStyles()) << c.what;
        EXPECT_EQ(settings.paperUnits(), OdDbPlotSettings::kMillimeters) << c.what;
        EXPECT_EQ(settings.shadePlotResLevel(), OdDbPlotSettings::kNormal) << c.what;
        EXPECT_EQ(settings.usePlotTransparency(), -1) << c.what;
        EXPECT_TRUE(settings.ref().isNull()) << c.what;

        // With no object to write to, the setters answer false and do not throw, and this holds
        // for the direct ones below as well.
        for (const ValidatedSetter& s : validatedSetters())
            EXPECT_FALSE(s.set(settings)) << c.what << ": " << s.op;
        EXPECT_FALSE(settings.setModel(true)) << c.what;
        EXPECT_FALSE(settings.setName(CKvString(L"x"))) << c.what;
        EXPECT_FALSE(settings.setShadePlot(OdDbPlotSettings::kHidden)) << c.what;
        EXPECT_FALSE(settings.setShadePlotCustomDPI(1)) << c.what;
        EXPECT_FALSE(settings.setScaleFactor(2.0)) << c.what;
        EXPECT_FALSE(settings.setHideGeometry(true)) << c.what;
        // The calls from here on have no result that is checked; they have to return without an
        // exception, since one that escaped would fail the test.
        settings.setDatabase(db.get());
        settings.setUsePlotTransparency(true);
        CKvPlotSettingsImpl source;
        settings.rawAssign(source);
        // The cast gives the argument the base class's type, so the assignment from any kind of
        // page setup is the one that runs.
        settings = static_cast<const CKvPlotSettingsBase&>(source);
    }
}
} // namespace
