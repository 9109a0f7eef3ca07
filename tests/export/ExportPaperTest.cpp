/*
 * Checks how a paper, meaning a sheet rectangle with a printable page rectangle and a unit, is
 * built from a page setup, from a media entry or from bare rectangles, and how it is converted
 * between millimetres, inches and device pixels. Y grows downward in these rectangles, so a page's
 * y is its top margin while the stored margins run left, bottom, right, top. Many expected values
 * come from one A4 sheet with the unequal margins 5, 10, 15 and 20, so a swapped side shows up as
 * a wrong number. The later tests hand papers to a job, to page parameters and to variants.
 */
#include "KvExportSettings.h"

#include "ExportPageSetups.h"
#include "KvMediaInfo.h"
#include "KvPlPlotConfig.h"
#include "KvPlPlotConfigImp.h"

#include <gtest/gtest.h>

#include <QVariant>

namespace
{
using Paper = CKvExportSettings::Paper;
using IntermediatePaper = CKvExportSettings::IntermediatePaper;
using Units = OdDbPlotSettings::PlotPaperUnits;
using KvExportTest::a4PageSetup;

// Absolute tolerance for values that went through a multiplication or division by 25.4 and need
// not come back bit for bit.
const double kEps = 1e-9;

// Compares the four components one by one, so a failure names the component that is off, and the
// non-fatal checks still report the others.
void expectRect(const QRectF& actual, const QRectF& expected, double tolerance = kEps)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
    EXPECT_NEAR(actual.width(), expected.width(), tolerance);
    EXPECT_NEAR(actual.height(), expected.height(), tolerance);
}

// The job has neither layout nor page setup, so its paper starts empty and in pixels, and the
// resolution is the only input that matters to the conversions.
CKvExportSettings jobWithDpi(double x, double y)
{
    CKvExportSettings job(OdDbObjectId::kNull, nullptr, "out", false, nullptr);
    job.SetDPI(x, y);
    return job;
}
} // namespace

// A quarter turn swaps the sheet's sides and moves the margins round with it. At rotation 1 the
// top margin 20 becomes the left gap and the right margin 15 the top gap, which leaves a page of
// 297 - 20 - 10 = 267 by 210 - 15 - 5 = 190.
TEST(ExportPaperTest, PaperFromPageSetupTurnsSheetAndMarginsWithRotationAndKeepsItsUnits)
{
    struct Case
    {
        int rotation;
        Units units;
        QRectF sheet, page;
    };
    const double in = 25.4;
    // The stored sizes are millimetres even for an inch setup, so those rows divide by 25.4. The
    // pixel row keeps the stored numbers as they are.
    const Case cases[] = {
        {0, OdDbPlotSettings::kMillimeters, {0, 0, 210, 297}, {5, 20, 190, 267}},
        {1, OdDbPlotSettings::kMillimeters, {0, 0, 297, 210}, {20, 15, 267, 190}},
        {2, OdDbPlotSettings::kMillimeters, {0, 0, 210, 297}, {15, 10, 190, 267}},
        {3, OdDbPlotSettings::kMillimeters, {0, 0, 297, 210}, {10, 5, 267, 190}},
        {0, OdDbPlotSettings::kPixels, {0, 0, 210, 297}, {5, 20, 190, 267}},
        {0, OdDbPlotSettings::kInches, {0, 0, 210 / in, 297 / in}, {5 / in, 20 / in, 190 / in, 267 / in}},
        {1, OdDbPlotSettings::kInches, {0, 0, 297 / in, 210 / in}, {20 / in, 15 / in, 267 / in, 190 / in}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "rotation " << c.rotation << " units " << c.units);
        const Paper paper(*a4PageSetup(c.rotation, c.units));
        expectRect(paper.paper(), c.sheet);
        expectRect(paper.page(), c.page);
        EXPECT_EQ(paper.units(), c.units);
        EXPECT_TRUE(paper.hasUnits());
    }
    // A literal checks the inch division apart from the table, whose expected values use the same
    // constant: 210 / 25.4 = 8.2677.
    EXPECT_NEAR(Paper(*a4PageSetup(0, OdDbPlotSettings::kInches)).width(), 8.2677, 1e-4);
}

TEST(ExportPaperTest, MarginsAreTheGapsAndSetMarginsTakesLeftBottomRightTop)
{
    // Starting from an empty page shows that setMargins derives the page from the sheet alone: x
    // 5, y 20, width 210 - 5 - 15 = 190, height 297 - 20 - 10 = 267.
    Paper paper(QRectF(0, 0, 210, 297), QRectF(), OdDbPlotSettings::kMillimeters);
    paper.setMargins(5, 10, 15, 20);
    expectRect(paper.page(), {5, 20, 190, 267});
    double left = 0, bottom = 0, right = 0, top = 0;
    paper.margins(left, bottom, right, top);
    EXPECT_DOUBLE_EQ(left, 5);
    EXPECT_DOUBLE_EQ(bottom, 10);
    EXPECT_DOUBLE_EQ(right, 15);
    EXPECT_DOUBLE_EQ(top, 20);

    // With the sheet's corner at (10, 10) the page starts at (10 + 5, 10 + 20), yet the margins
    // read back as gaps to the sheet's edges and not as coordinates.
    Paper fromQt(QRectF(10, 10, 210, 297), QRectF(), OdDbPlotSettings::kMillimeters);
    fromQt.setMargins(QMarginsF(5, 20, 15, 10)); // left, top, right, bottom
    expectRect(fromQt.page(), {15, 30, 190, 267});
    EXPECT_DOUBLE_EQ(fromQt.leftMargin(), 5);
    EXPECT_DOUBLE_EQ(fromQt.topMargin(), 20);
    EXPECT_DOUBLE_EQ(fromQt.rightMargin(), 15);
    EXPECT_DOUBLE_EQ(fromQt.bottomMargin(), 10);
    EXPECT_EQ(fromQt.size(), QSizeF(210, 297));
    // Used as a plain rectangle, a paper stands for its sheet and not for its page.
    EXPECT_EQ(static_cast<QRectF>(fromQt), QRectF(10, 10, 210, 297));
}

TEST(ExportPaperTest, ToRectRoundsCornersHalvesUpward)
{
    // The corners are rounded, not the size, and QRect's second corner is inclusive, hence one
    // less than the rounded edge. In the first row 50.5 rounds to 51 and gives 50. In the last row
    // both the top 2.5 and the bottom 3.0 round to 3, so the bottom becomes 2 and the height is 0.
    const std::pair<QRectF, QRect> cases[] = {
        {{0, 0, 100.4, 50.5}, QRect(QPoint(0, 0), QPoint(99, 50))},
        {{0.5, 1.5, 10, 10}, QRect(QPoint(1, 2), QPoint(10, 11))},
        {{0.49, 2.5, 0.02, 0.5}, QRect(QPoint(0, 3), QPoint(0, 2))},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Paper(c.first, QRectF(), 2).toRect(), c.second) << c.first.x() << "," << c.first.y();
}

TEST(ExportPaperTest, ConvertUnitsFollowsTheFactorTable)
{
    struct Case
    {
        double value;
        int from, to;
        double dpi, expected;
    };
    // Units 0, 1 and 2 are inches, millimetres and pixels. 25.4 mm is one inch and so 254 pixels
    // at 254 DPI. A unit outside these three, such as 3, leaves the value unchanged, and a
    // resolution of 0 turns millimetres into 0 pixels.
    const Case cases[] = {
        {1, 0, 1, 300, 25.4}, {25.4, 1, 0, 300, 1},   {2, 0, 2, 300, 600}, {25.4, 1, 2, 254, 254},
        {600, 2, 0, 300, 2},  {254, 2, 1, 254, 25.4}, {5, 1, 1, 300, 5},   {5, 2, 2, 300, 5},
        {5, 3, 1, 300, 5},    {5, 1, 3, 300, 5},      {7, 1, 2, 0, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_NEAR(CKvExportSettings::ConvertUnits(c.value, static_cast<Units>(c.from),
                                                    static_cast<Units>(c.to), c.dpi),
                    c.expected, kEps)
            << c.value << " from " << c.from << " to " << c.to << " at " << c.dpi;
    }
    // Between millimetres and inches the resolution plays no part, so a DPI of 0 does no harm
    // here.
    EXPECT_DOUBLE_EQ(
        CKvExportSettings::ConvertUnits(1.0, OdDbPlotSettings::kMillimeters, OdDbPlotSettings::kInches, 0),
        0.03937007874015748);
}

TEST(ExportPaperTest, ConversionsUseTheHorizontalDpiForXAndTheVerticalForY)
{
    // These resolutions give 10 pixels per mm across and 5 down. The inputs 10 and 20 therefore
    // both become 100, whereas swapped axes would give 50 and 200.
    const DPI dpi{254, 127};
    double x = 10, y = 20;
    CKvExportSettings::ConvertUnits(x, y, OdDbPlotSettings::kMillimeters, OdDbPlotSettings::kPixels, dpi);
    EXPECT_DOUBLE_EQ(x, 100);
    EXPECT_DOUBLE_EQ(y, 100);

    // X and width follow the horizontal resolution, y and height the vertical one. The same
    // rectangle then goes through the overloads that take a DPI, two numbers or the job's own
    // resolution, and they must agree.
    const QRectF mm(25.4, 25.4, 254, 254);
    expectRect(
        CKvExportSettings::ConvertUnits(mm, OdDbPlotSettings::kMillimeters, OdDbPlotSettings::kPixels, dpi),
        {254, 127, 2540, 1270});
    expectRect(CKvExportSettings::ConvertUnits(mm, OdDbPlotSettings::kMillimeters, OdDbPlotSettings::kPixels,
                                               254, 127),
               {254, 127, 2540, 1270});

    const CKvExportSettings job = jobWithDpi(254, 127);
    expectRect(job.ConvertUnits(mm, OdDbPlotSettings::kMillimeters, OdDbPlotSettings::kPixels),
               {254, 127, 2540, 1270});
    QRectF rect = mm;
    // These job methods change their argument in place, so converting back has to restore the
    // starting rectangle.
    job.MMToDeviceUnits(rect);
    expectRect(rect, {254, 127, 2540, 1270});
    job.DeviceUnitsToMM(rect);
    expectRect(rect, mm);
    QPointF point(25.4, 25.4);
    job.MMToDeviceUnits(point);
    EXPECT_EQ(point, QPointF(254, 127));
    job.DeviceUnitsToMM(point);
    EXPECT_EQ(point, QPointF(25.4, 25.4));
    // The point has different coordinates that meet at one value: 2.54 * 10 and 5.08 * 5 are both
    // 25.4.
    OdGePoint2d odPoint(2.54, 5.08);
    job.MMToDeviceUnits(odPoint);
    EXPECT_NEAR(odPoint.x, 25.4, kEps);
    EXPECT_NEAR(odPoint.y, 25.4, kEps);
    job.DeviceUnitsToMM(odPoint);
    EXPECT_NEAR(odPoint.x, 2.54, kEps);
    EXPECT_NEAR(odPoint.y, 5.08, kEps);
}

TEST(ExportPaperTest, ToUnitsConvertsBothRectanglesAndLeavesAPaperWithoutUnitsAlone)
{
    // The sheet is 10 by 5 inches, which at 100 by 200 DPI makes 1000 by 1000 pixels. The page
    // goes through the same factors, so its 1 inch left gap and half inch top gap both become 100.
    const Paper mm(QRectF(0, 0, 254, 127), QRectF(25.4, 12.7, 203.2, 101.6), OdDbPlotSettings::kMillimeters);
    const Paper px = mm.toUnits(OdDbPlotSettings::kPixels, DPI{100, 200});
    EXPECT_EQ(px.units(), OdDbPlotSettings::kPixels);
    expectRect(px.paper(), {0, 0, 1000, 1000});
    expectRect(px.page(), {100, 100, 800, 800});
    EXPECT_EQ(mm.toUnits(OdDbPlotSettings::kMillimeters, DPI{100, 200}), mm);

    // Units of -1 mean that the paper has none, so there is no factor to apply. Only the
    // rectangles are checked, not the units that the result carries.
    const Paper none(QRectF(0, 0, 10, 20), QRectF(1, 1, 8, 18), -1);
    const Paper converted = none.toUnits(OdDbPlotSettings::kPixels, DPI{300, 300});
    EXPECT_EQ(converted.paper(), none.paper());
    EXPECT_EQ(converted.page(), none.page());
}

TEST(ExportPaperTest, JobPaperInPixelsAndAsDeviceRectangle)
{
    CKvExportSettings job = jobWithDpi(254, 254);
    job.SetPaper(Paper(QRectF(0, 0, 100, 50), QRectF(5, 5, 90, 40), OdDbPlotSettings::kMillimeters));
    // The device rectangle holds the lower-left corner in m_min and the upper-right one in m_max
    // while y still grows downward, so m_min.y is the larger: 50 mm at 10 pixels per mm is 500.
    const OdGsDCRectDouble rect = job.GetDCPaperRect();
    EXPECT_DOUBLE_EQ(rect.m_min.x, 0);
    EXPECT_DOUBLE_EQ(rect.m_min.y, 500);
    EXPECT_DOUBLE_EQ(rect.m_max.x, 1000);
    EXPECT_DOUBLE_EQ(rect.m_max.y, 0);
    const Paper px = job.GetPaper(OdDbPlotSettings::kPixels);
    expectRect(px.page(), {50, 50, 900, 400});
    // Asking for the paper in pixels returns a converted copy, and the job's own paper stays in
    // millimetres.
    EXPECT_EQ(job.GetPaper().units(), OdDbPlotSettings::kMillimeters);

    // A paper already in pixels is not converted.
    job.SetPaper(Paper(QRectF(10, 20, 300, 200), QRectF(), OdDbPlotSettings::kPixels));
    // The sheet's offset is kept: x runs from 10 to 10 + 300, and the bottom edge lies at 20 + 200
    // = 220.
    const OdGsDCRectDouble pixels = job.GetDCPaperRect();
    EXPECT_DOUBLE_EQ(pixels.m_min.x, 10);
    EXPECT_DOUBLE_EQ(pixels.m_min.y, 220);
    EXPECT_DOUBLE_EQ(pixels.m_max.x, 310);
    EXPECT_DOUBLE_EQ(pixels.m_max.y, 20);
}

TEST(ExportPaperTest, SetPaperWithoutUnitsKeepsTheJobsUnits)
{
    CKvExportSettings job = jobWithDpi(72, 72);
    ASSERT_EQ(job.GetPaper().units(), OdDbPlotSettings::kPixels);
    // The numbers are taken over without conversion and only the missing unit is filled in, so 8
    // by 11 now counts as pixels.
    job.SetPaper(Paper(QRectF(0, 0, 8, 11), QRectF(1, 1, 6, 9), -1));
    EXPECT_EQ(job.GetPaper(), Paper(QRectF(0, 0, 8, 11), QRectF(1, 1, 6, 9), OdDbPlotSettings::kPixels));
    job.SetPaper(Paper(QRectF(0, 0, 210, 297), QRectF(), OdDbPlotSettings::kMillimeters));
    EXPECT_EQ(job.GetPaper().units(), OdDbPlotSettings::kMillimeters);
}

TEST(ExportPaperTest, PaperFromTheJobsPageSetup)
{
    const OdDbPlotSettingsPtr settings = a4PageSetup(1, OdDbPlotSettings::kMillimeters);
    CKvExportSettings job(OdDbObjectId::kNull, settings.get(), "out", true, nullptr);
    // At 25.4 DPI a pixel is one millimetre, so the page in pixels below has the same numbers as
    // in millimetres.
    job.SetDPI(25.4, 25.4);
    // A different current paper proves that the calls below read the page setup and not the paper
    // set on the job.
    job.SetPaper(Paper(QRectF(0, 0, 1, 1), QRectF(), OdDbPlotSettings::kInches));
    EXPECT_EQ(job.GetPaperFromDbSettings(), Paper(*settings));
    EXPECT_EQ(CKvExportSettings::GetPaperFromDbSettings(*settings), Paper(*settings));
    const Paper inPixels = job.GetPaperFromDbSettings(OdDbPlotSettings::kPixels);
    EXPECT_EQ(inPixels.units(), OdDbPlotSettings::kPixels);
    expectRect(inPixels.page(), {20, 15, 267, 190});
}

// The origin stays and only the size changes, by 25.4 / DPI millimetres on each axis. That is 1 mm
// at 25.4 DPI, and 0.1 mm by 0.2 mm at 254 by 127 DPI.
TEST(ExportPaperTest, InflateAndDeflateChangeTheSizeByOneDevicePixel)
{
    QRectF result;
    CKvExportSettings::Inflate(QRectF(10, 10, 100, 50), DPI{25.4, 25.4}, result);
    expectRect(result, {10, 10, 101, 51});
    CKvExportSettings::Deflate(QRectF(10, 10, 100, 50), DPI{254, 127}, result);
    expectRect(result, {10, 10, 99.9, 49.8});
}

TEST(ExportPaperTest, IntermediatePaperReadsMarginsAsLeftBottomRightTop)
{
    // The turn of 90 degrees is there to be ignored: unlike a paper made from a page setup, this
    // one keeps the sheet at 210 by 297 and its margins on their sides.
    const IntermediatePaper paper("A4", OdGePoint2d(210, 297), OdDbPlotSettings::k90degrees, {5, 10, 15, 20},
                                  OdDbPlotSettings::kMillimeters);
    EXPECT_EQ(paper.canonicalName(), CKvString("A4"));
    EXPECT_DOUBLE_EQ(paper.leftMargin(), 5);
    EXPECT_DOUBLE_EQ(paper.bottomMargin(), 10);
    EXPECT_DOUBLE_EQ(paper.rightMargin(), 15);
    EXPECT_DOUBLE_EQ(paper.topMargin(), 20);
    expectRect(paper.page(), {5, 20, 190, 267});

    // The rotation is not used for the paper.
    const Paper fromIntermediate(paper);
    EXPECT_EQ(fromIntermediate, Paper(QRectF(0, 0, 210, 297), QRectF(5, 20, 190, 267), 1));

    const IntermediatePaper empty;
    EXPECT_EQ(empty.units(), -1);
    EXPECT_FALSE(Paper(empty).hasUnits());
}

TEST(ExportPaperTest, IntermediatePaperFromAConfiguration)
{
    CKvPlPlotConfig config;
    MediaInfo a4;
    a4.localName = "A4";
    a4.size = OdGePoint2d(210, 297);
    a4.margins = {5, 10, 15, 20};
    a4.units = OdDbPlotSettings::kMillimeters;
    a4.filled = true;
    MediaList medias;
    medias.append(MediaEntry("ISO_A4", a4));
    // The media list is put straight into the configuration's implementation, so the lookup needs
    // no device file. The entry is found by its key ISO_A4, not by its local name A4.
    config.impl()->SetMedias(medias);

    const IntermediatePaper known("ISO_A4", OdDbPlotSettings::k0degrees, &config);
    EXPECT_DOUBLE_EQ(known.width(), 210);
    EXPECT_DOUBLE_EQ(known.height(), 297);
    EXPECT_EQ(known.units(), OdDbPlotSettings::kMillimeters);
    EXPECT_EQ(Paper(known), Paper(QRectF(0, 0, 210, 297), QRectF(5, 20, 190, 267), 1));

    // A name that the configuration lacks and a null configuration must end alike: name and
    // rotation are kept, the rectangles are zero and the units are -1. The cast gives both list
    // elements one type, which the braced list needs.
    for (CKvPlPlotConfig* source : {&config, static_cast<CKvPlPlotConfig*>(nullptr)})
    {
        const IntermediatePaper unknown("Letter", OdDbPlotSettings::k90degrees, source);
        EXPECT_EQ(unknown.canonicalName(), CKvString("Letter"));
        EXPECT_EQ(unknown.rotation(), OdDbPlotSettings::k90degrees);
        EXPECT_EQ(unknown.paper(), QRectF(0, 0, 0, 0));
        EXPECT_EQ(unknown.page(), QRectF(0, 0, 0, 0));
        EXPECT_EQ(unknown.units(), -1);
        EXPECT_EQ(Paper(unknown).units(), -1);
    }
}

TEST(ExportPaperTest, PageParamsTakeAValidPageAndKeepDefaultsOtherwise)
{
    // The right and bottom margins are what the page leaves over: 297 - 20 - 267 = 10 and 210 - 15
    // - 190 = 5.
    const OdGsPageParams valid =
        Paper(QRectF(0, 0, 297, 210), QRectF(20, 15, 267, 190), 1).as<OdGsPageParams>();
    EXPECT_DOUBLE_EQ(valid.getPaperWidth(), 297);
    EXPECT_DOUBLE_EQ(valid.getPaperHeight(), 210);
    EXPECT_DOUBLE_EQ(valid.getLeftMargin(), 20);
    EXPECT_DOUBLE_EQ(valid.getRightMargin(), 10);
    EXPECT_DOUBLE_EQ(valid.getTopMargin(), 15);
    EXPECT_DOUBLE_EQ(valid.getBottomMargin(), 5);

    const Paper invalid[] = {
        Paper(),                                                // no size
        Paper(QRectF(0, 0, 100, 50), QRectF(-1, 0, 50, 50), 1), // negative gap
        Paper(QRectF(0, 0, 100, 50), QRectF(50, 0, 0, 50), 1),  // left + right = width
    };
    // A paper that fails the check is refused as a whole. Even the usable 100 by 50 size is not
    // taken over, and the parameters keep their default sheet of 210 by 297 without a left margin.
    for (const Paper& paper : invalid)
    {
        const OdGsPageParams params = paper.as<OdGsPageParams>();
        EXPECT_DOUBLE_EQ(params.getPaperWidth(), 210);
        EXPECT_DOUBLE_EQ(params.getPaperHeight(), 297);
        EXPECT_DOUBLE_EQ(params.getLeftMargin(), 0);
    }
}

TEST(ExportPaperTest, PapersAreRegisteredMetaTypesAndTravelInVariants)
{
    // The lookup goes by the full scoped name, and a type that is not registered under it would
    // give UnknownType.
    const int intermediate = QMetaType::type("CKvExportSettings::IntermediatePaper");
    const int paper = QMetaType::type("CKvExportSettings::Paper");
    EXPECT_NE(intermediate, QMetaType::UnknownType);
    EXPECT_NE(paper, QMetaType::UnknownType);
    // Qt hands out ids in rising order, so this pins that IntermediatePaper is registered before
    // Paper.
    EXPECT_LT(intermediate, paper);

    const Paper original(QRectF(0, 0, 210, 297), QRectF(5, 20, 190, 267), 1);
    const QVariant variant = QVariant::fromValue(original);
    EXPECT_EQ(variant.userType(), paper);
    EXPECT_EQ(variant.value<Paper>(), original);
}
