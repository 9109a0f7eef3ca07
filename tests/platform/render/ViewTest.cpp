#include "RenderFixtures.h"

#include "KvDevicePlotFlagSetter.h"
#include "KvGsViewGate.h"
#include "KvQtPainterUtils.h"

#include "Gs/GsPageParams.h"

#include <cmath>
#include <limits>

using namespace RenderTest;
using KvRenderTest::ofKind;
using KvRenderTest::Primitive;

// A parallel plan view of the field 100 by 50 around (50, 25) on the device rectangle
// (0, 0, 1000, 500), y flipped.
TEST(View, WorldToDeviceOfAPlanView)
{
    CKvViewImplPtr view = CKvViewImpl::createObject();
    view->setView(OdGePoint3d(50, 25, 1), OdGePoint3d(50, 25, 0), OdGeVector3d::kYAxis, 100, 50);
    view->setViewport(OdGsDCRectDouble(OdGePoint2d(0, 500), OdGePoint2d(1000, 0)));
    const OdGeMatrix3d m = view->worldToDeviceMatrix();
    expectPoint(m * OdGePoint3d(0, 0, 0), 0, 500);
    expectPoint(m * OdGePoint3d(100, 50, 0), 1000, 0);
    // The eye-to-screen part after the world-to-eye part gives the same.
    expectPoint(view->getEyeToScreenMatrix() * view->viewingMatrix() * OdGePoint3d(100, 50, 0), 1000, 0);
}

// While the field aspect is kept, a field of another shape than the viewport grows.
TEST(View, FieldAspectIsMaintainedUnlessSwitchedOff)
{
    CKvViewImplPtr view = CKvViewImpl::createObject();
    view->setView(OdGePoint3d(0, 0, 1), OdGePoint3d::kOrigin, OdGeVector3d::kYAxis, 100, 100);
    view->setViewport(OdGsDCRectDouble(OdGePoint2d(0, 500), OdGePoint2d(1000, 0)));
    expectPoint(view->worldToDeviceMatrix() * OdGePoint3d(50, 50, 0), 750, 0);
    view->SetFieldAspectMaintained(false);
    expectPoint(view->worldToDeviceMatrix() * OdGePoint3d(50, 50, 0), 1000, 0);
}

TEST(View, PointsInTheFieldAndBetweenTheClipPlanes)
{
    CKvViewImplPtr view = CKvViewImpl::createObject();
    view->setView(OdGePoint3d(0, 0, 10), OdGePoint3d::kOrigin, OdGeVector3d::kYAxis, 20, 10);
    EXPECT_TRUE(view->pointInView(OdGePoint3d(10, 5, 0)));
    EXPECT_FALSE(view->pointInView(OdGePoint3d(10.1, 0, 0)));
    EXPECT_TRUE(view->extentsInView(OdGePoint3d(-100, -100, 0), OdGePoint3d(100, 100, 0)));
    EXPECT_FALSE(view->extentsInView(OdGePoint3d(11, 0, 0), OdGePoint3d(12, 1, 0)));
    view->setEnableFrontClip(true);
    view->setFrontClip(1);
    EXPECT_FALSE(view->pointInView(OdGePoint3d(0, 0, 2)));
    EXPECT_TRUE(view->pointInView(OdGePoint3d(0, 0, 0.5)));
    view->setEnableBackClip(true);
    view->setBackClip(-1);
    EXPECT_FALSE(view->pointInView(OdGePoint3d(0, 0, -2)));
    EXPECT_FALSE(view->extentsInView(OdGePoint3d(-1, -1, -5), OdGePoint3d(1, 1, -3)));
}

TEST(View, NormalisedViewportFollowsTheDevice)
{
    KvRenderTest::SimpleDevice device;
    device.onSize(OdGsDCRectDouble(OdGePoint2d(0, 400), OdGePoint2d(800, 0)));
    CKvViewImplPtr view = CKvViewImpl::createObject();
    view->InitView(&device, nullptr, false);
    view->setViewport(OdGePoint2d(0.5, 0), OdGePoint2d(1, 0.5));
    OdGsDCRectDouble rect;
    view->getViewport(rect);
    EXPECT_EQ(rect, OdGsDCRectDouble(OdGePoint2d(400, 400), OdGePoint2d(800, 200)));
    EXPECT_TRUE(view->pointInViewport(OdGePoint2d(400, 300)));
    EXPECT_FALSE(view->pointInViewport(OdGePoint2d(399, 300)));
}

// A context clipped to its view's viewport drops what lies wholly outside it.
TEST(View, ContextClipBoundaryDropsGeometryOutsideTheViewport)
{
    struct ClippedContext : KvRenderTest::RecordingContext
    {
        using RecordingContext::RecordingContext;
        void BeginUpdate(const CKvViewDrawInfo& info) override
        {
            RecordingContext::BeginUpdate(info);
            KvQtPainterUtils::SetClip(info.GetView(), this, nullptr, KvQtPainterUtils::kClipAll);
        }
    };
    RenderTest::Drawing d;
    d.line(OdGePoint3d(10, 10, 0), OdGePoint3d(20, 20, 0));
    d.line(OdGePoint3d(200, 10, 0), OdGePoint3d(300, 20, 0));
    d.line(OdGePoint3d(90, 10, 0), OdGePoint3d(300, 20, 0));
    d.circle(OdGePoint3d(5000, 5000, 0), 1000); // wholly outside: not even tessellated
    d.circle(OdGePoint3d(50, -500, 0), 510);    // crosses the viewport
    d.line(OdGePoint3d(std::nan(""), 0, 0), OdGePoint3d(10, 10, 0));
    KvRenderTest::SimpleDevice device;
    device.contextFactory = [&device]() { return new ClippedContext(&device.primitives); };
    ASSERT_TRUE(device.InitializeLayout(d.modelLayout()));
    device.draw(1000, 500);
    EXPECT_EQ(ofKind(device.primitives, Primitive::kPolyline).size(), 3u);
}

// The default polygon output breaks faces into triangles that cover them exactly.
TEST(View, PolygonsBreakIntoTrianglesThatCoverThem)
{
    struct Triangles : CKvGsMetafileContext
    {
        double area = 0.0;
        int count = 0;
        void triangleOut(const OdInt32* i, const OdGeVector3d*) override
        {
            const OdGePoint3d *v = vertexDataList(), &a = v[i[0]], &b = v[i[1]], &c = v[i[2]];
            area += std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2;
            ++count;
        }
    };
    // An L of area 3, given clockwise.
    const OdGePoint3d l[6] = {OdGePoint3d(0, 0, 0), OdGePoint3d(0, 2, 0), OdGePoint3d(1, 2, 0),
                              OdGePoint3d(1, 1, 0), OdGePoint3d(2, 1, 0), OdGePoint3d(2, 0, 0)};
    Triangles t;
    t.polygonOut(6, l);
    EXPECT_EQ(t.count, 4);
    EXPECT_NEAR(t.area, 3.0, 1e-12);
}

TEST(View, TextControlCodesAndTheLineFont)
{
    RenderTest::Drawing d;
    OdDbTextPtr text = OdDbText::createObject();
    text->setPosition(OdGePoint3d(10, 10, 0));
    text->setHeight(5);
    text->setTextString(OD_T("90%%d %%p1 %%%"));
    d.append(text.get());
    KvRenderTest::SimpleDevice device;
    ASSERT_TRUE(device.InitializeLayout(d.modelLayout()));
    device.draw(1000, 500);
    const auto runs = ofKind(device.primitives, Primitive::kText);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0]->text, std::wstring(L"90\u00B0 \u00B11 %"));

    // Stroked in the Hershey simplex (H of three strokes, I of one), every stroke of "HI"
    // stays in the characters' cells between the baseline and the cap height.
    KvRenderTest::RecordingContext strokes;
    strokes.strokeText = true;
    CKvTextRun run;
    run.text = OD_T("HI");
    run.textToOutput = OdGeMatrix3d::scaling(10);
    strokes.textOut(run);
    ASSERT_EQ(strokes.primitives().size(), 3u + 1u);
    for (const Primitive& p : strokes.primitives())
        for (const OdGePoint3d& pt : p.points)
        {
            EXPECT_GE(pt.y, 0.0);
            EXPECT_LE(pt.y, 10.0 + 1e-9);
            EXPECT_LE(pt.x, 10 * CKvGsMetafileContext::TextAdvance(OD_T("HI")));
        }
}

// A shell of a square with a square hole becomes triangles covering the square less the hole.
TEST(View, ShellsWithHolesBreakIntoTrianglesAroundTheHoles)
{
    struct Triangles : CKvGsMetafileContext
    {
        double area = 0.0;
        void triangleOut(const OdInt32* i, const OdGeVector3d*) override
        {
            const OdGePoint3d *v = vertexDataList(), &a = v[i[0]], &b = v[i[1]], &c = v[i[2]];
            area += std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2;
        }
    };
    const OdGePoint3d pts[8] = {
        OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0), OdGePoint3d(10, 10, 0), OdGePoint3d(0, 10, 0),
        // The hole, given in the same turning sense.
        OdGePoint3d(4, 4, 0), OdGePoint3d(6, 4, 0), OdGePoint3d(6, 6, 0), OdGePoint3d(4, 6, 0)};
    const OdInt32 counts[2] = {4, 4};
    Triangles t;
    t.shellOut(2, counts, pts);
    EXPECT_NEAR(t.area, 100.0 - 4.0, 1e-9);
}

// Shells that a broken drawing or a glyph squeezed to nothing can give: an outline with no
// points, points that coincide, coordinates beyond any range. They draw what they can and
// never read outside the vertices they were given.
TEST(View, DegenerateShellsStayWithinTheirVertices)
{
    struct Triangles : CKvGsMetafileContext
    {
        int triangles = 0;
        void triangleOut(const OdInt32*, const OdGeVector3d*) override { ++triangles; }
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double huge = 1e300;
    const OdGePoint3d same(1, 1, 0);
    const std::vector<OdGePoint3d> hole = {OdGePoint3d(4, 4, 0), OdGePoint3d(6, 4, 0), OdGePoint3d(6, 6, 0)};
    struct Case
    {
        const char* name;
        std::vector<std::vector<OdGePoint3d>> loops;
    };
    const Case cases[] = {
        {"an empty outline before a hole", {{}, hole}},
        {"an outline of one point repeated", {{same, same, same}, hole}},
        {"a hole beyond the range of distances", {{OdGePoint3d(-huge, -huge, 0), OdGePoint3d(huge, -huge, 0),
                                                   OdGePoint3d(huge, huge, 0)},
                                                  {OdGePoint3d(-huge, 0, 0), OdGePoint3d(0, huge, 0),
                                                   OdGePoint3d(-huge, huge, 0)}}},
        {"a point that is not a number", {{OdGePoint3d(0, 0, 0), OdGePoint3d(nan, 0, 0), OdGePoint3d(0, 10, 0)},
                                          hole}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<OdGePoint3d> points;
        std::vector<OdInt32> counts;
        for (const std::vector<OdGePoint3d>& loop : c.loops)
        {
            counts.push_back(OdInt32(loop.size()));
            points.insert(points.end(), loop.begin(), loop.end());
        }
        Triangles t;
        t.shellOut(OdInt32(counts.size()), counts.data(), points.data());
        EXPECT_LE(t.triangles, int(points.size()));
    }
}

TEST(View, PageParamsScaleWithTheirUnits)
{
    OdGsPageParams page;
    page.set(8.5, 11, 0.25, 0.25, 0.5, 0.5);
    page.scale(25.4);
    EXPECT_DOUBLE_EQ(page.getPaperWidth(), 215.9);
    EXPECT_DOUBLE_EQ(page.getTopMargin(), 12.7);
    page.scale(0.0);
    EXPECT_DOUBLE_EQ(page.getPaperHeight(), 279.4);
}

// The gate's view maps eye coordinates to the output as the draw information does.
TEST(View, ViewGateFollowsTheDrawInformation)
{
    RenderTest::Drawing d;
    CKvViewDrawInfo info;
    info.InitializeFromDbViewport(OdDbLayout::cast(d.modelLayout().openObject())->activeViewportId(), 1000,
                                  500, false);
    CKvGsViewGate gate;
    gate.InitFromViewDrawInfo(info);
    const OdGeMatrix3d gateEyeToOutput = gate.GetScreenMatrix() * gate.GetProjectionMatrix();
    for (const OdGePoint3d& eye : {OdGePoint3d(0, 0, 0), OdGePoint3d(50, 25, 0), OdGePoint3d(-50, -25, 0)})
    {
        const OdGePoint3d a = gateEyeToOutput * eye;
        const OdGePoint3d b = info.GetEyeToOutputMatrix() * eye;
        expectPoint(a, b.x, b.y);
    }
    // World (0, 0) is the lower left of the output.
    expectPoint(info.GetEyeToOutputMatrix() * info.GetWorldToEyeMatrix() * OdGePoint3d(0, 0, 0), 0, 500);
}

// Plot flag setters nest per device; the innermost one decides, and it reaches the
// device's drawing context when asked to.
TEST(View, PlotFlagSettersNest)
{
    RenderTest::Drawing d;
    KvRenderTest::SimpleDevice device, other;
    ASSERT_TRUE(device.InitializeLayout(d.modelLayout()));
    EXPECT_FALSE(CKvDevicePlotFlagSetter::IsPlotGeneration(&device));
    volatile bool abort = false;
    {
        CKvDevicePlotFlagSetter outer(&device, true, &abort);
        EXPECT_TRUE(CKvDevicePlotFlagSetter::IsPlotGeneration(&device));
        EXPECT_FALSE(CKvDevicePlotFlagSetter::IsPlotGeneration(&other));
        EXPECT_EQ(CKvDevicePlotFlagSetter::GetAbortFlag(&device), &abort);
        outer.InvalidatePlotDependents();
        EXPECT_TRUE(device.userGiContext()->isPlotGeneration());
        {
            CKvDevicePlotFlagSetter inner(&device, false);
            EXPECT_FALSE(CKvDevicePlotFlagSetter::IsPlotGeneration(&device));
            EXPECT_EQ(CKvDevicePlotFlagSetter::GetAbortFlag(&device), nullptr);
        }
        EXPECT_TRUE(CKvDevicePlotFlagSetter::IsPlotGeneration(&device));
    }
    EXPECT_FALSE(CKvDevicePlotFlagSetter::IsPlotGeneration(&device));
}
