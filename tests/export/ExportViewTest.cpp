/*
 * Checks which part of a drawing an export job plots and how that part is placed on the page, in
 * world coordinates and in device pixels. The tests share a small drawing with known view, line
 * and limits, and combine it with A4 page setups that differ in plot type, window or rotation. A
 * job is built from a layout and a page setup, is given a resolution where pixels matter, and is
 * then asked for its area, view parameters or matrix. Aiming a job writes its view back to the
 * layout, so later jobs on that layout see the change.
 */
#include "KvExportSettings.h"

#include "ExportPageSetups.h"

#include "DbCurves.h"
#include "DbLayout.h"
#include "DbSymbolTable.h"
#include "KvDatabase.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using KvExportTest::impl;

// Tolerance for drawing units and pixels alike.
const double kEps = 1e-6;

// A failure is reported from inside this helper, so the test that runs through a table of cases
// names the current one with SCOPED_TRACE.
void expectPoint(const OdGePoint3d& actual, const OdGePoint3d& expected)
{
    EXPECT_NEAR(actual.x, expected.x, kEps);
    EXPECT_NEAR(actual.y, expected.y, kEps);
    EXPECT_NEAR(actual.z, expected.z, kEps);
}

// A drawing whose model view shows a field of 100 by 50 around the origin, with one line
// from (-20, -10) to (60, 30) and limits (0, 0)-(120, 90).
CKvDatabasePtr planDrawing(bool withLine = true)
{
    CKvDatabasePtr db = CKvDatabase::createObject();
    OdDbViewportTablePtr table = db->getViewportTableId().safeOpenObject(OdDb::kForRead);
    OdDbViewportTableRecordPtr active = table->getAt(OD_T("*Active")).safeOpenObject(OdDb::kForWrite);
    active->setWidth(100);
    active->setHeight(50);
    if (withLine)
    {
        OdDbLinePtr line = OdDbLine::createObject();
        // The line's box is 60 + 20 = 80 wide and 30 + 10 = 40 high, centred on (20, 10). The
        // extents cases below rest on these numbers.
        line->setStartPoint(OdGePoint3d(-20, -10, 0));
        line->setEndPoint(OdGePoint3d(60, 30, 0));
        OdDbBlockTableRecordPtr model = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
        model->appendOdDbEntity(line.get());
    }
    // The limits are set even when there is no line, so a drawing without extents would show it if
    // a job fell back on them.
    db->setLIMMIN(OdGePoint2d(0, 0));
    db->setLIMMAX(OdGePoint2d(120, 90));
    return db;
}

// Starts full of sevens, a value that no expected area contains, so a result that was never
// written is easy to see.
struct Area
{
    bool found = false;
    OdGePoint3d centre{7, 7, 7};
    double width = 7, height = 7;
};

// On failure the sevens come back untouched along with found being false.
Area areaOf(const CKvExportSettings& job)
{
    Area a;
    a.found = job.GetAreaToPlotProperties(a.centre, a.width, a.height);
    return a;
}
} // namespace

TEST(ExportViewTest, AJobOnAModelLayoutTakesTheActiveViewportsView)
{
    CKvDatabasePtr db = planDrawing();
    const OdDbObjectId model = db->findLayoutNamed(OD_T("Model"));
    const OdDbPlotSettingsPtr settings = KvExportTest::fittedA4(OdDbPlotSettings::kDisplay);
    const CKvExportSettings job(model, settings.get(), "out", true, nullptr);
    ASSERT_FALSE(job.GetAbstractView().isNull());
    EXPECT_FALSE(job.GetVObject().isNull());
    // Width and height are those written into the active viewport record, so the job's view comes
    // from the drawing and not from the page setup.
    EXPECT_NEAR(job.GetViewFieldWidth(), 100, kEps);
    EXPECT_NEAR(job.GetViewFieldHeight(), 50, kEps);

    // Without a layout, or without a page setup, there is no view and no area.
    const CKvExportSettings noLayout(OdDbObjectId::kNull, settings.get(), "out", true, nullptr);
    // The layout id is null here and the page setup is null further down; each gap alone is enough
    // to leave the job without a view.
    EXPECT_TRUE(noLayout.GetAbstractView().isNull());
    EXPECT_FALSE(areaOf(noLayout).found);
    EXPECT_FALSE(noLayout.ComputeGeomExtents(nullptr));
    const CKvExportSettings noSettings(model, nullptr, "out", true, nullptr);
    EXPECT_TRUE(noSettings.GetAbstractView().isNull());
}

TEST(ExportViewTest, PlotAreaByPlotType)
{
    CKvDatabasePtr db = planDrawing();
    const OdDbObjectId model = db->findLayoutNamed(OD_T("Model"));
    {
        // The inner block closes the layout again before any job opens it. A layout is itself a
        // plot settings object, which is why its page setup can be reached in this way.
        OdDbLayoutPtr layout = model.safeOpenObject(OdDb::kForWrite);
        OdDbPlotSettingsImpl* own = OdDbPlotSettingsImpl::getImpl(layout.get());
        // Paper less margins gives 210 - 5 - 15 = 190 by 297 - 10 - 20 = 267, with the centre at
        // (95, 133.5). Four different margins make a mixed-up side show in the result.
        own->m_paperWidth = 210;
        own->m_paperHeight = 297;
        own->m_marginLeft = 5;
        own->m_marginBottom = 10;
        own->m_marginRight = 15;
        own->m_marginTop = 20;
    }
    struct Case
    {
        const char* name;
        int plotType;
        double window[4]; // for window plots: xmin, ymin, xmax, ymax
        Area expected;
    };
    // The first two cases expect the same area, because a plot of a named view falls back on the
    // layout's view when the record is missing. The two windows also agree, as the corners may
    // come in either order.
    const Case cases[] = {
        {"display: the view's field around its target",
         OdDbPlotSettings::kDisplay,
         {},
         {true, {0, 0, 0}, 100, 50}},
        {"view record missing: the layout's view", OdDbPlotSettings::kView, {}, {true, {0, 0, 0}, 100, 50}},
        {"extents: the line's box", OdDbPlotSettings::kExtents, {}, {true, {20, 10, 0}, 80, 40}},
        {"limits", OdDbPlotSettings::kLimits, {}, {true, {60, 45, 0}, 120, 90}},
        {"window", OdDbPlotSettings::kWindow, {0, 0, 100, 50}, {true, {50, 25, 0}, 100, 50}},
        {"window given right to left, top to bottom",
         OdDbPlotSettings::kWindow,
         {100, 50, 0, 0},
         {true, {50, 25, 0}, 100, 50}},
        // The layout's own A4 page setup (margins 5, 10, 15, 20): its printable area from the
        // plot origin, (0, 0)-(190, 267) in layout coordinates.
        {"layout", OdDbPlotSettings::kLayout, {}, {true, {95, 133.5, 0}, 190, 267}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new page setup for each case keeps the window of one from reaching the next. The
        // fields are filled in before the job is made, so it does not matter when the job reads
        // them.
        OdDbPlotSettingsPtr settings = KvExportTest::fittedA4(c.plotType);
        OdDbPlotSettingsImpl* s = impl(settings);
        // Written for every plot type; an empty initialiser gives four zeros, which types other
        // than the window must ignore.
        s->m_windowXmin = c.window[0];
        s->m_windowYmin = c.window[1];
        s->m_windowXmax = c.window[2];
        s->m_windowYmax = c.window[3];
        const CKvExportSettings job(model, settings.get(), "out", true, nullptr);
        const Area a = areaOf(job);
        ASSERT_EQ(a.found, c.expected.found);
        expectPoint(a.centre, c.expected.centre);
        EXPECT_NEAR(a.width, c.expected.width, kEps);
        EXPECT_NEAR(a.height, c.expected.height, kEps);
    }
}

TEST(ExportViewTest, ExtentsOfAnEmptyDrawingGiveNoAreaAndNoView)
{
    CKvDatabasePtr db = planDrawing(false);
    const OdDbObjectId model = db->findLayoutNamed(OD_T("Model"));
    const OdDbPlotSettingsPtr settings = KvExportTest::fittedA4(OdDbPlotSettings::kExtents);
    CKvExportSettings job(model, settings.get(), "out", true, nullptr);
    // 254 dots per inch are exactly 10 pixels per millimetre, so A4 becomes 2100 by 2970 pixels,
    // the rectangle passed further down.
    job.SetDPI(254, 254);
    const Area a = areaOf(job);
    EXPECT_FALSE(a.found);
    EXPECT_EQ(a.width, 7); // untouched

    OdGePoint3d target(7, 7, 7);
    OdGeVector3d direction, up;
    double fieldWidth = 7, fieldHeight = 7;
    bool perspective = true;
    // With nothing to fit, the call fails and must leave the field size as the caller set it, not
    // half computed.
    EXPECT_FALSE(job.GetViewParameters(target, direction, up, fieldWidth, fieldHeight, perspective));
    EXPECT_EQ(fieldWidth, 7);
    // An odd rectangle that no calculation would produce, so equality afterwards proves that
    // nothing was written.
    QRectF area(1, 2, 3, 4);
    EXPECT_FALSE(job.GetAreaToPlotDevUnits(QRectF(0, 0, 2100, 2970), area));
    EXPECT_EQ(area, QRectF(1, 2, 3, 4));
}

TEST(ExportViewTest, ViewParametersFitTheAreaOnThePageWhateverTheRotation)
{
    CKvDatabasePtr db = planDrawing();
    const OdDbObjectId model = db->findLayoutNamed(OD_T("Model"));
    struct Case
    {
        int rotation;
        // The field covers the whole paper, while the box fills only the page inside the margins.
        // Upright, 80 units span 190 mm, so the field is 80 / 190 * 210 = 88.42 wide and 80 / 190
        // * 297 = 125.05 high. Turned, 80 units span 267 mm, which gives 88.99 by 62.92.
        double fieldWidth, fieldHeight;
    };
    // The line's box is 80 by 40 around (20, 10). A4 with margins 5 / 10 / 15 / 20: the page
    // is 190 by 267 upright, 267 by 190 turned; the box fills its width.
    const Case cases[] = {
        {0, 80 * 210 / 190.0, 80 * 297 / 190.0},
        {1, 80 * 297 / 267.0, 80 * 210 / 267.0},
        {2, 80 * 210 / 190.0, 80 * 297 / 190.0},
        {3, 80 * 297 / 267.0, 80 * 210 / 267.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "rotation " << c.rotation);
        OdDbPlotSettingsPtr settings = KvExportTest::fittedA4(OdDbPlotSettings::kExtents);
        // 1 and 3 swap the sides of the paper, 0 and 2 keep them, so each pair shares its field
        // size even though the margins trade places.
        impl(settings)->m_rotation = static_cast<OdInt16>(c.rotation);
        CKvExportSettings job(model, settings.get(), "out", true, nullptr);
        job.SetDPI(254, 254);
        OdGePoint3d target;
        OdGeVector3d direction, up;
        double fieldWidth = 0, fieldHeight = 0;
        // Starts as true, so the check below proves that the call wrote the flag.
        bool perspective = true;
        ASSERT_TRUE(job.GetViewParameters(target, direction, up, fieldWidth, fieldHeight, perspective));
        EXPECT_FALSE(perspective);
        EXPECT_NEAR(fieldWidth, c.fieldWidth, 1e-6);
        EXPECT_NEAR(fieldHeight, c.fieldHeight, 1e-6);
        // Only the length is compared, as the direction of up depends on the rotation.
        EXPECT_NEAR(up.length(), 1.0, kEps);

        // In device units the plot area lies inside the page and is as wide as it.
        const CKvExportSettings::Paper paper = job.GetPaper(OdDbPlotSettings::kPixels);
        QRectF area;
        // The full paper goes in, and the area comes back in its pixels. Upright at 10 pixels per
        // millimetre the page is 1900 wide and 2670 high, and the area is 1900 by 950.
        ASSERT_TRUE(job.GetAreaToPlotDevUnits(paper.paper(), area));
        EXPECT_NEAR(area.width(), paper.page().width(), 1e-6);
        EXPECT_NEAR(area.center().x(), paper.page().center().x(), 1e-6);
        EXPECT_NEAR(area.center().y(), paper.page().center().y(), 1e-6);
        // The area is lower than the page, 950 against 2670 upright and 1335 against 1900 turned,
        // so top and bottom are only bounded and not matched.
        EXPECT_GE(area.top(), paper.page().top() - 1e-6);
        EXPECT_LE(area.bottom(), paper.page().bottom() + 1e-6);
    }
}

TEST(ExportViewTest, AreaInWorldCoordinatesIsTheBoxOfThePlotArea)
{
    CKvDatabasePtr db = planDrawing();
    const OdDbObjectId model = db->findLayoutNamed(OD_T("Model"));
    const OdDbPlotSettingsPtr settings = KvExportTest::fittedA4(OdDbPlotSettings::kExtents);
    CKvExportSettings job(model, settings.get(), "out", true, nullptr);
    job.SetDPI(254, 254);
    QRectF area;
    // An empty device rectangle will do here, because the answer is in drawing units and does not
    // depend on the pixels.
    ASSERT_TRUE(job.GetAreaToPlotWCS(QRectF(), area));
    EXPECT_NEAR(area.left(), -20, kEps);
    // QRectF calls its smallest y the top. World y points up, so this is the lower edge of the
    // box, at -10.
    EXPECT_NEAR(area.top(), -10, kEps);
    EXPECT_NEAR(area.width(), 80, kEps);
    EXPECT_NEAR(area.height(), 40, kEps);
}

TEST(ExportViewTest, WorldToDeviceMatrixFlipsYOntoTheDeviceRectangle)
{
    // A static call that needs no job, and here no layout either. The field of 100 by 50 around
    // (50, 25) meets 1000 by 500 pixels, so one unit is 10 pixels on both axes.
    const OdGeMatrix3d m = CKvExportSettings::ComputeWorldToDeviceMatrix(
        OdDbObjectId::kNull, OdGePoint3d(50, 25, 0), OdGeVector3d(0, 0, 1), OdGeVector3d(0, 1, 0), 100, 50,
        false, QRectF(0, 0, 1000, 500));
    // The lower left corner of the field goes to the lower left of the device, where y is 500. The
    // expected z is taken from the result itself, so depth is left unchecked.
    expectPoint(m.transformPoint(OdGePoint3d(0, 0, 0)),
                OdGePoint3d(0, 500, m.transformPoint(OdGePoint3d()).z));
    const OdGePoint3d corner = m.transformPoint(OdGePoint3d(100, 50, 0));
    EXPECT_NEAR(corner.x, 1000, kEps);
    EXPECT_NEAR(corner.y, 0, kEps);
}

TEST(ExportViewTest, AimingTheLayoutViewShowsThePlotAreaOnTheNextJob)
{
    CKvDatabasePtr db = planDrawing();
    const OdDbObjectId model = db->findLayoutNamed(OD_T("Model"));
    const OdDbPlotSettingsPtr extents = KvExportTest::fittedA4(OdDbPlotSettings::kExtents);
    CKvExportSettings job(model, extents.get(), "out", true, nullptr);
    job.SetDPI(254, 254);
    // Writes the fitted view into the layout, and must succeed before the second job is built, as
    // that job reads its view from there.
    ASSERT_TRUE(job.AimLayoutView());
    // The layout now displays the fitted view: a display plot of it shows that field.
    const OdDbPlotSettingsPtr display = KvExportTest::fittedA4(OdDbPlotSettings::kDisplay);
    const CKvExportSettings next(model, display.get(), "out", true, nullptr);
    // The field was 100 by 50 before. It is now that of the upright extents plot, 88.42 by 125.05,
    // which covers the whole paper and not only the line's box.
    EXPECT_NEAR(next.GetViewFieldWidth(), 80 * 210 / 190.0, 1e-6);
    EXPECT_NEAR(next.GetViewFieldHeight(), 80 * 297 / 190.0, 1e-6);
}

// Finding the extents draws the whole view: a job finds them once however often it places
// its view, and what it keeps follows the view when the job aims it (its target moves).
TEST(ExportViewTest, AJobFindsTheExtentsOnceAndTheyFollowItsAimedView)
{
    // Both are static because the function installed below captures nothing and could not reach
    // local variables.
    static int passes = 0;
    static OdGiExtentsFunc drawn = nullptr;
    // The current function is saved before it is replaced, as the replacement calls it and the end
    // of the test puts it back.
    drawn = odgiExtentsFunc();
    odgiSetExtentsFunc(
        [](const OdGiDrawable* drawable, const OdGeMatrix3d& worldToOutput, OdGeExtents3d& extents,
           volatile bool* abortFlag)
        {
            // Counts the pass and then hands it on, so the job still gets real extents.
            ++passes;
            return drawn(drawable, worldToOutput, extents, abortFlag);
        });
    struct Restore
    {
        // A destructor puts the function back even when an ASSERT leaves the test early. Otherwise
        // later tests would go on running through the counter.
        ~Restore() { odgiSetExtentsFunc(drawn); }
    } restore;

    CKvDatabasePtr db = planDrawing();
    const OdDbObjectId model = db->findLayoutNamed(OD_T("Model"));
    const OdDbPlotSettingsPtr extents = KvExportTest::fittedA4(OdDbPlotSettings::kExtents);
    CKvExportSettings job(model, extents.get(), "out", true, nullptr);
    job.SetDPI(254, 254);
    // Counting starts here, so a pass made while the drawing and the job were set up would not be
    // included.
    passes = 0;
    const Area before = areaOf(job);
    ASSERT_TRUE(job.AimLayoutView());
    const CKvExportSettings::Paper paper = job.GetPaper(OdDbPlotSettings::kPixels);
    QRectF area;
    // Placing the area in pixels needs the extents too, and has to take those already found.
    ASSERT_TRUE(job.GetAreaToPlotDevUnits(paper.paper(), area));
    const Area after = areaOf(job);
    // One pass serves four requests: the area, the aiming, the area in pixels and the area once
    // more.
    EXPECT_EQ(passes, 1);
    for (const Area& a : {before, after})
    {
        ASSERT_TRUE(a.found);
        // The centre is the one that could go astray: the aimed view has a new target, and extents
        // kept relative to the old one would be shifted.
        expectPoint(a.centre, OdGePoint3d(20, 10, 0));
        EXPECT_NEAR(a.width, 80, kEps);
        EXPECT_NEAR(a.height, 40, kEps);
    }
    // A new job on the aimed view finds them again, and the same.
    const CKvExportSettings fresh(model, extents.get(), "out", true, nullptr);
    const Area again = areaOf(fresh);
    // The count goes from 1 to 2 because the extents are kept by the job and not by the drawing. A
    // second job cannot rely on what the first one found.
    EXPECT_EQ(passes, 2);
    expectPoint(again.centre, after.centre);
    EXPECT_NEAR(again.width, after.width, kEps);
}
