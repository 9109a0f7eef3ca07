/*
 * Checks the bit mask that difference() returns for two page setups, in which each compared
 * attribute has its own bit. A table of single changes feeds two tests: one applies each row to a
 * fresh pair and expects that row's bit alone, the other piles all rows onto one pair and expects
 * the full mask. The remaining tests cover values left out of the comparison, tolerance, the
 * one-sided print style rule and setups stored in different ways.
 */
#include "KvDbPlotSettings.h"
#include "KvPlotSettingsImpl.h"
#include "KvPlotSettingsInternal.h"

#include "../common/DrawingFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace
{
typedef CKvPlotSettingsBase::Values Values;

Values bit(int n)
{
    // The 1 becomes a Values before the shift, because bits up to 35 are asked for and shifting a
    // 32-bit int that far is undefined.
    return Values(1) << n;
}

// `ours` is the page setup asked, `theirs` the one it is compared with.
struct BitCase
{
    int bit;
    const char* what;
    // Receives both setups, since the row for bit 27 must change `ours`: print styles switched on
    // in `theirs` alone count as no change while it has no style sheet.
    std::function<void(CKvPlotSettingsImpl& ours, CKvPlotSettingsImpl& theirs)> change;
};

const std::vector<BitCase>& bitCases()
{
    typedef CKvPlotSettingsImpl S;
    // Rows start from default values, so a setter taking several values passes the default for
    // those it leaves alone: setPaperSize(210, 0) changes only the width and sets bit 4, not bit
    // 5.
    static const std::vector<BitCase> cases = {
        {0, "device", [](S&, S& t) { t.setSystemPrinterName(CKvString(L"Plotter")); }},
        {1, "paper", [](S&, S& t) { t.setSystemPaperName(CKvString(L"ISO_A4")); }},
        {3, "units", [](S&, S& t) { t.setPaperUnits(OdDbPlotSettings::kPixels); }},
        {4, "width", [](S&, S& t) { t.setPaperSize(210, 0); }},
        {5, "height", [](S&, S& t) { t.setPaperSize(0, 297); }},
        {6, "top margin", [](S&, S& t) { t.setMargins(0, 1, 0, 0); }},
        {7, "right margin", [](S&, S& t) { t.setMargins(0, 0, 1, 0); }},
        {8, "bottom margin", [](S&, S& t) { t.setMargins(0, 0, 0, 1); }},
        {9, "left margin", [](S&, S& t) { t.setMargins(1, 0, 0, 0); }},
        {10, "standard scale", [](S&, S& t) { t.setUseStdScale(true); }},
        {11, "scale type", [](S&, S& t) { t.setScaleType(OdDbPlotSettings::k1_2); }},
        {12, "scale factor", [](S&, S& t) { t.setScaleFactor(2.0); }},
        {13, "numerator", [](S&, S& t) { t.setCustomPrintScale(1.0, 1.0); }},
        {14, "denominator", [](S&, S& t) { t.setCustomPrintScale(0.0, 2.0); }},
        {15, "scaled lineweights", [](S&, S& t) { t.setScaleLineweights(true); }},
        {16, "plot type", [](S&, S& t) { t.setPlotType(OdDbPlotSettings::kExtents); }},
        {17, "view", [](S&, S& t) { t.setViewName(CKvString(L"Front")); }},
        {18, "window",
         [](S&, S& t) {
             t.setWindow({0, 0, 0, 1});
         }},
        {19, "style sheet", [](S&, S& t) { t.setCurrentStylesheet(CKvString(L"mono.ctb")); }},
        {20, "shade plot", [](S&, S& t) { t.setShadePlot(OdDbPlotSettings::kWireframe); }},
        {21, "resolution", [](S&, S& t) { t.setShadePlotResLevel(OdDbPlotSettings::kPreview); }},
        // Compared at every resolution level, not only at the custom one.
        {22, "custom DPI", [](S&, S& t) { t.setShadePlotCustomDPI(300); }},
        {23, "rotation", [](S&, S& t) { t.setRotation(OdDbPlotSettings::k180degrees); }},
        {24, "centred", [](S&, S& t) { t.setCentered(true); }},
        {25, "offset",
         [](S&, S& t) {
             t.setOffset({0, 1});
         }},
        {26, "image origin", [](S&, S& t) { t.setPaperImageOrigin(OdGePoint2d(1, 0)); }},
        {27, "print styles, this on", [](S& o, S&) { o.setUsePrintStyles(true); }},
        {28, "lineweights", [](S&, S& t) { t.setUseLineWeights(true); }},
        {29, "sheet last", [](S&, S& t) { t.setPrintSheetLast(true); }},
        {30, "hidden", [](S&, S& t) { t.setHideGeometry(true); }},
        {31, "to file", [](S&, S& t) { t.setPrintToFile(true); }},
        {32, "copies", [](S&, S& t) { t.setNumberOfCopies(2); }},
        {33, "stamp", [](S&, S& t) { t.setPrintStamp(true); }},
        // Not recorded (-1) against off (0).
        {34, "transparency", [](S&, S& t) { t.setUsePlotTransparency(false); }},
    };
    return cases;
}

TEST(PlotSettingsDifferenceTest, EachAttributeSetsExactlyItsOwnBit)
{
    for (const BitCase& c : bitCases())
    {
        // A fresh pair for each row keeps the changes of earlier rows out of the mask.
        CKvPlotSettingsImpl ours;
        CKvPlotSettingsImpl theirs;
        ASSERT_EQ(ours.difference(theirs), 0u);
        c.change(ours, theirs);
        EXPECT_EQ(ours.difference(theirs), bit(c.bit)) << c.what;
        EXPECT_FALSE(ours == theirs) << c.what;
    }
}

TEST(PlotSettingsDifferenceTest, BitTwoAndTheBitsAbove34AreNeverSet)
{
    CKvPlotSettingsImpl ours;
    CKvPlotSettingsImpl theirs;
    for (const BitCase& c : bitCases())
        c.change(ours, theirs);
    // The rows above each change one of a pair of values: change both of each pair.
    theirs.setPaperSize(210, 297);
    // The last margin row ran setMargins(1, 0, 0, 0), which put the other three margins back to 0;
    // without this call bits 6 to 8 would be missing.
    theirs.setMargins(1, 1, 1, 1);
    theirs.setCustomPrintScale(1, 2);
    // bit(35) - 1 has bits 0 to 34 set, and the mask then clears bit 2. Testing for equality also
    // shows that nothing above bit 34 is set.
    EXPECT_EQ(ours.difference(theirs), (bit(35) - 1) & ~bit(2));
}

TEST(PlotSettingsDifferenceTest, ValuesThatAreNotCompared)
{
    OdDbDatabasePtr db = OdDbDatabase::createObject();
    CKvPlotSettingsImpl ours;
    CKvPlotSettingsImpl theirs;
    theirs.setName(CKvString(L"Other"));
    theirs.setModel(true);
    theirs.setDisplayPrintStyles(true);
    theirs.setDatabase(db.get());
    EXPECT_EQ(ours.difference(theirs), 0u);
    EXPECT_TRUE(ours == theirs);
}

TEST(PlotSettingsDifferenceTest, DoublesAreExactAndOriginsWithinTolerance)
{
    CKvPlotSettingsImpl ours;
    CKvPlotSettingsImpl theirs;
    ours.setPaperSize(210.0, 297.0);
    theirs.setPaperSize(210.0000001, 297.0);
    // Half the tolerance away still counts as the same origin, so bit 26 stays clear, while the
    // tiny change of width above sets bit 4.
    theirs.setPaperImageOrigin(OdGePoint2d(OdGeContext::gTol.equalPoint() / 2, 0.0));
    EXPECT_EQ(ours.difference(theirs), bit(4));

    // A NaN differs even from itself.
    ours.setPaperSize(std::numeric_limits<double>::quiet_NaN(), 297.0);
    EXPECT_EQ(ours.difference(ours), bit(4));
}

TEST(PlotSettingsDifferenceTest, PrintStylesOnWithoutASheetIsNoChange)
{
    CKvPlotSettingsImpl ours;
    CKvPlotSettingsImpl theirs;
    theirs.setUsePrintStyles(true);
    EXPECT_EQ(ours.difference(theirs), 0u);
    // The rule is not symmetric: asked the other way round it is a change.
    EXPECT_EQ(theirs.difference(ours), bit(27));

    theirs.setCurrentStylesheet(CKvString(L"mono.ctb"));
    // With a sheet in `theirs` the switch counts again, and the sheet name adds bit 19.
    EXPECT_EQ(ours.difference(theirs), bit(19) | bit(27));
}

TEST(PlotSettingsDifferenceTest, StorageKindPlaysNoPart)
{
    KvTest::installSharedValidator();
    OdDbDatabasePtr db = OdDbDatabase::createObject();
    const OdDbObjectId id = KvTest::addPageSetup(db, L"Setup");
    {
        // The smart pointer keeps the object open for write until the block ends, so it is closed
        // again before `drawing` reads it through its id.
        OdDbPlotSettingsPtr object = id.safeOpenObject(OdDb::kForWrite);
        CKvPlotSettingsInternal view(*object);
        view.setSystemPrinterName(CKvString(L"Plotter"));
        view.setPaperSize(297, 210);
        view.setMargins(1, 2, 3, 4);
        view.setRotation(OdDbPlotSettings::k90degrees);
        // Set after the rotation, because a quarter turn exchanges the stored origin: {5, 6} is
        // kept as (6, 5).
        view.setOffset({5, 6});
        view.setUsePrintStyles(true);
        view.setCurrentStylesheet(CKvString(L"mono.ctb"));
        view.setUsePlotTransparency(true);
        // The custom DPI is copied only at the custom resolution level.
        view.setShadePlotResLevel(OdDbPlotSettings::kCustom);
        view.setShadePlotCustomDPI(300);
    }
    CKvDbPlotSettings drawing(id);
    CKvPlotSettingsImpl memory(drawing);
    EXPECT_EQ(memory.difference(drawing), 0u);
    EXPECT_EQ(drawing.difference(memory), 0u);
    KvKernelTest::resetHost();
}

TEST(PlotSettingsDifferenceTest, DiffSumsTheAbsoluteDifferences)
{
    // The first argument pairs with the third and the second with the fourth: |1 - 4| + |2 - (-2)|
    // = 3 + 4 = 7. The next call proves the pairing, as neighbours paired together would give 3
    // instead of 0.
    EXPECT_EQ(diff(1.0, 2.0, 4.0, -2.0), 7.0);
    EXPECT_EQ(diff(-1.5, 0.0, -1.5, 0.0), 0.0);
}
} // namespace
