#include "KvExportSettings.h"

#include "ExportPageSetups.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using KvExportTest::a4PageSetup;
using KvExportTest::impl;

struct Placement
{
    bool placed = false;
    double dx = 0, dy = 0, fieldWidth = 0, fieldHeight = 0;
};

enum Fit
{
    kFit,
    kScale
};

// An A4 job (sheet 210 by 297 mm, page (5, 20, 190, 267)) at 254 DPI, where the sheet
// already has whole pixels.
CKvExportSettings a4Job(Fit fit, bool centered, double scale = 1.0, OdGePoint2d origin = {},
                        int plotType = OdDbPlotSettings::kExtents, double dpi = 254.0)
{
    OdDbPlotSettingsPtr settings = a4PageSetup(0, OdDbPlotSettings::kMillimeters);
    OdDbPlotSettingsImpl* s = impl(settings);
    s->setFlag(OdDbPlotSettings::kPlotCentered, centered);
    s->setFlag(OdDbPlotSettings::kUseStandardScale, fit == kFit);
    s->m_stdScaleType = 0;
    s->m_customNumerator = scale;
    s->m_customDenominator = 1.0;
    s->m_plotOriginX = origin.x;
    s->m_plotOriginY = origin.y;
    s->m_plotType = static_cast<OdInt16>(plotType);
    CKvExportSettings job(OdDbObjectId::kNull, settings.get(), "out", true, nullptr);
    job.SetDPI(dpi, dpi);
    return job;
}

Placement place(const CKvExportSettings& job, double w, double h, int units = OdDbPlotSettings::kMillimeters)
{
    Placement p;
    p.placed = job.PlaceAreaOnPaper(w, h, units, 1.0, p.dx, p.dy, p.fieldWidth, p.fieldHeight);
    return p;
}
} // namespace

TEST(ExportPlacementTest, PlacesThePlotAreaByFitCentringOffsetAndPlotType)
{
    struct Case
    {
        const char* name;
        CKvExportSettings job;
        double w, h;
        Placement expected;
    };
    // Sheet 210 x 297, page (5, 20, 190, 267): the page's lower-left corner is 5 mm from the
    // sheet's left and 10 mm from its bottom.
    const Case cases[] = {
        // s = min(190 / 380, 267 / 267) = 0.5: the area's centre on the page's centre.
        {"fit, centred", a4Job(kFit, true), 380, 267, {true, 10, 10, 420, 594}},
        // s = min(190 / 95, 267 / 267) = 1: height decides.
        {"fit, centred, height decides", a4Job(kFit, true), 95, 267, {true, 5, 5, 210, 297}},
        // 1 : 1, not centred, no offset: the area's lower-left corner on the page's.
        {"scale 1, offset 0",
         a4Job(kScale, false),
         100,
         50,
         {true, (210 - 100) / 2.0 - 5, (297 - 50) / 2.0 - 10, 210, 297}},
        // An offset of (10, 20) mm moves the area right and up by as much.
        {"scale 1, offset (10, 20)",
         a4Job(kScale, false, 1.0, {10, 20}),
         100,
         50,
         {true, (210 - 100) / 2.0 - 5 - 10, (297 - 50) / 2.0 - 10 - 20, 210, 297}},
        // 1 : 2 (0.5 mm per unit): all numbers in drawing units double.
        {"scale 0.5, offset (10, 20)",
         a4Job(kScale, false, 0.5, {10, 20}),
         100,
         50,
         {true, (420 - 100) / 2.0 - 10 - 20, (594 - 50) / 2.0 - 20 - 40, 420, 594}},
        // Centred at a scale: the area's centre on the page's centre, whatever its size.
        {"scale 1, centred", a4Job(kScale, true), 100, 50, {true, 5, 5, 210, 297}},
        // A layout plot takes neither the offset nor the centring shift.
        {"layout, offset ignored",
         a4Job(kScale, false, 1.0, {10, 20}, OdDbPlotSettings::kLayout),
         100,
         50,
         {true, (210 - 100) / 2.0 - 5, (297 - 50) / 2.0 - 10, 210, 297}},
        {"layout, centring ignored",
         a4Job(kScale, true, 1.0, {}, OdDbPlotSettings::kLayout),
         100,
         50,
         {true, -5, -10, 210, 297}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Placement p = place(c.job, c.w, c.h);
        ASSERT_TRUE(p.placed);
        EXPECT_NEAR(p.dx, c.expected.dx, 1e-9);
        EXPECT_NEAR(p.dy, c.expected.dy, 1e-9);
        EXPECT_NEAR(p.fieldWidth, c.expected.fieldWidth, 1e-9);
        EXPECT_NEAR(p.fieldHeight, c.expected.fieldHeight, 1e-9);
    }
}

TEST(ExportPlacementTest, ScalesOfInchAndPixelPageSetupsAreConverted)
{
    // 1 : 1 in an inch page setup is 25.4 mm per drawing unit.
    const Placement inches = place(a4Job(kScale, true), 1, 1, OdDbPlotSettings::kInches);
    ASSERT_TRUE(inches.placed);
    EXPECT_NEAR(inches.fieldWidth, 210 / 25.4, 1e-9);
    // A pixel page setup takes the pixel-device scale factor.
    CKvExportSettings job = a4Job(kScale, true, 2.0);
    Placement pixels;
    ASSERT_TRUE(job.PlaceAreaOnPaper(1, 1, OdDbPlotSettings::kPixels, 3.0, pixels.dx, pixels.dy,
                                     pixels.fieldWidth, pixels.fieldHeight));
    EXPECT_NEAR(pixels.fieldWidth, 210 / 6.0, 1e-9);
}

TEST(ExportPlacementTest, SnapsTheSheetToWholePixelsAndKeepsThePageInside)
{
    // At 10 DPI the 210 mm sheet is 82.68 pixels, snapped to 83 (210.82 mm); the page stays
    // as it is and scaling works on it.
    const Placement p = place(a4Job(kScale, false, 1.0, {}, OdDbPlotSettings::kExtents, 10.0), 100, 50);
    ASSERT_TRUE(p.placed);
    EXPECT_NEAR(p.fieldWidth, 210, 1e-9);
    EXPECT_NEAR(p.dx, (210 - 100) / 2.0 - 5, 1e-9);
}

TEST(ExportPlacementTest, UnsoundNumbersGiveNoViewInsteadOfInfiniteOrMirroredFields)
{
    struct Case
    {
        const char* name;
        CKvExportSettings job;
        double w, h;
    };
    CKvExportSettings noPage = a4Job(kFit, true);
    noPage.SetPaper(
        CKvExportSettings::Paper(QRectF(0, 0, 210, 297), QRectF(), OdDbPlotSettings::kMillimeters));
    CKvExportSettings pageOffSheet = a4Job(kFit, true);
    pageOffSheet.SetPaper(CKvExportSettings::Paper(QRectF(0, 0, 210, 297), QRectF(300, 300, 10, 10),
                                                   OdDbPlotSettings::kMillimeters));
    const Case cases[] = {
        {"fit to an area of no size", a4Job(kFit, true), 0, 0},
        {"fit to an area of no height", a4Job(kFit, true), 100, 0},
        {"fit to the empty area of an empty outline", a4Job(kFit, true), -2e20, -2e20},
        {"zero resolution", a4Job(kFit, true, 1.0, {}, OdDbPlotSettings::kExtents, 0.0), 100, 50},
        {"scale 0", a4Job(kScale, true, 0.0), 100, 50},
        {"no printable page", noPage, 100, 50},
        {"page beside the sheet", pageOffSheet, 100, 50},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Placement p{false, 7, 7, 7, 7};
        EXPECT_FALSE(c.job.PlaceAreaOnPaper(c.w, c.h, OdDbPlotSettings::kMillimeters, 1.0, p.dx, p.dy,
                                            p.fieldWidth, p.fieldHeight));
        EXPECT_EQ(p.dx, 7); // untouched
        EXPECT_EQ(p.fieldWidth, 7);
    }
}

TEST(ExportPlacementTest, ShadeResolutionFollowsTheLevelTable)
{
    struct Case
    {
        unsigned int dpi, maxDpi;
        int level, custom;
        unsigned int expected;
    };
    const Case cases[] = {
        {300, 600, 0, 0, 25},    {600, 600, 0, 0, 50},   {1000, 600, 0, 0, 50},   {599, 1200, 1, 0, 149},
        {1000, 1200, 2, 0, 300}, {700, 1200, 3, 0, 600}, {700, 1200, 4, 0, 1200}, {700, 1200, 5, 400, 400},
        {700, 300, 5, 400, 300}, {700, 1200, 6, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.dpi << " " << c.maxDpi << " " << c.level << " " << c.custom);
        EXPECT_EQ(CKvExportSettings::GetShadeDPI(
                      c.dpi, c.maxDpi, static_cast<OdDbPlotSettings::ShadePlotResLevel>(c.level), c.custom),
                  c.expected);
    }
    const DPI shade = CKvExportSettings::GetShadeDPI(DPI{599.6, 300.4}, DPI{1200, 1200},
                                                     OdDbPlotSettings::kPreview, DPI{0, 0});
    EXPECT_EQ(shade.x, 150);
    EXPECT_EQ(shade.y, 75);
}
