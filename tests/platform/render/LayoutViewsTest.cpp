#include "RenderFixtures.h"

#include "AbstractViewPE.h"
#include "DbGsManager.h"
#include "KvAbstractViewPE.h"

#include <algorithm>

using namespace RenderTest;
using KvRenderTest::ofKind;
using KvRenderTest::Primitive;

TEST(LayoutViews, ModelLayoutGetsOneViewPerActiveViewport)
{
    Drawing d;
    KvRenderTest::SimpleDevice device;
    OdGsLayoutHelperPtr helper =
        OdDbGsManager::setupLayoutViews(d.modelLayout(), &device, CKvGiContextForDbDatabase::createObject());
    ASSERT_EQ(device.numViews(), 1);
    EXPECT_TRUE(OdGsPaperLayoutHelper::cast(helper.get()).isNull());
    CKvViewImpl* view = device.views()[0].get();
    EXPECT_FALSE(view->IsOverall());
    EXPECT_GE(view->GetCadWindowId(), 1);
    EXPECT_NEAR(view->fieldWidth(), 100, 1e-9);
    EXPECT_NEAR(view->fieldHeight(), 50, 1e-9);
    expectPoint(view->target(), 50, 25);
    ASSERT_EQ(view->drawables().size(), 1u);
    EXPECT_EQ(view->drawables()[0].get(), d.db->getModelSpaceId().openObject().get());
}

TEST(LayoutViews, PaperLayoutGetsTheOverallViewAndOnePerViewport)
{
    PaperDrawing d;
    // Switched off, a viewport gets no view.
    OdDbViewportPtr off = OdDbViewport::createObject();
    off->setNumber(3);
    off->setOff();
    d.append(off.get(), d.sheet);

    KvRenderTest::SimpleDevice device;
    ASSERT_TRUE(device.InitializeLayout(d.layout));
    ASSERT_EQ(device.numViews(), 2);
    CKvView* overall = device.GetPaperSpaceOverallView();
    ASSERT_NE(overall, nullptr);
    EXPECT_EQ(overall->GetCadWindowId(), 1);
    EXPECT_TRUE(overall->IsOverall());
    CKvViewImpl* window = device.views()[1].get();
    EXPECT_FALSE(window->IsPaperSpaceOverall());
    EXPECT_EQ(window->viewportObjectId(), d.window);
    EXPECT_EQ(window->GetCadWindowId(), 2);
}

// 10 pixels per sheet unit: the window's viewport is (500, 1350)-(1500, 850) and the
// model's (0, 0)-(100, 50) fills it; the sheet's own entities fill the device.
TEST(LayoutViews, PaperLayoutDrawsTheSheetAndTheModelThroughItsWindow)
{
    PaperDrawing d;
    d.line(OdGePoint3d(0, 0, 0), OdGePoint3d(297, 210, 0), d.sheet);
    d.line(OdGePoint3d(0, 0, 0), OdGePoint3d(100, 50, 0));
    KvRenderTest::SimpleDevice device;
    ASSERT_TRUE(device.InitializeLayout(d.layout));
    device.draw(2970, 2100);
    const auto lines = ofKind(device.primitives, Primitive::kPolyline);
    ASSERT_EQ(lines.size(), 3u);
    // The window's border, then the sheet's line, then the model.
    ASSERT_EQ(lines[0]->points.size(), 5u);
    expectPoint(lines[0]->points[0], 500, 1350);
    expectPoint(lines[0]->points[2], 1500, 850);
    expectPoint(lines[1]->points[0], 0, 2100);
    expectPoint(lines[1]->points[1], 2970, 0);
    expectPoint(lines[2]->points[0], 500, 1350);
    expectPoint(lines[2]->points[1], 1500, 850);
}

TEST(LayoutViews, TwistedViewportTurnsTheModel)
{
    PaperDrawing d;
    {
        OdDbViewportPtr vp = OdDbViewport::cast(d.window.openObject(OdDb::kForWrite));
        vp->setTwistAngle(M_PI / 2);
        vp->setViewCenter(OdGePoint2d(0, 0));
        vp->setViewTarget(OdGePoint3d(50, 25, 0));
    }
    // A line to the right of the target shows above it when the view is turned a quarter.
    d.line(OdGePoint3d(50, 25, 0), OdGePoint3d(60, 25, 0));
    KvRenderTest::SimpleDevice device;
    ASSERT_TRUE(device.InitializeLayout(d.layout));
    device.draw(2970, 2100);
    const auto lines = ofKind(device.primitives, Primitive::kPolyline);
    ASSERT_EQ(lines.size(), 2u); // the window's border and the line
    expectPoint(lines[1]->points[0], 1000, 1100);
    expectPoint(lines[1]->points[1], 1000, 1000);
}

TEST(LayoutViews, PlotExtentsOfTheModelInEyeCoordinates)
{
    Drawing d;
    d.line(OdGePoint3d(-5, 2, 0), OdGePoint3d(20, 30, 0));
    d.circle(OdGePoint3d(40, 10, 0), 5);
    OdDbSymbolTablePtr vports = OdDbSymbolTable::cast(d.db->getViewportTableId().openObject());
    OdDbObjectPtr active = vports->getAt(OD_T("*Active"), OdDb::kForRead);
    OdAbstractViewPEPtr pe = OdAbstractViewPE::cast(active->queryX(OdAbstractViewPE::desc()));
    ASSERT_FALSE(pe.isNull());
    ASSERT_TRUE(CKvAbstractViewPE::cast(pe.get()).get() != nullptr);
    OdGeBoundBlock3d box;
    ASSERT_TRUE(pe->plotExtents(active.get(), box));
    // Eye coordinates: the target (50, 25) at the origin.
    EXPECT_NEAR(box.minPoint().x, -55, 1e-9);
    EXPECT_NEAR(box.minPoint().y, -23, 1e-3);
    EXPECT_NEAR(box.maxPoint().x, -5, 1e-3);
    EXPECT_NEAR(box.maxPoint().y, 5, 1e-9);

    volatile bool abort = true;
    EXPECT_FALSE(CKvAbstractViewPE::Get()->stoppablePlotExtents(active.get(), box, &abort));
    Drawing empty;
    OdDbObjectPtr emptyActive = OdDbSymbolTable::cast(empty.db->getViewportTableId().openObject())
                                    ->getAt(OD_T("*Active"), OdDb::kForRead);
    EXPECT_FALSE(pe->plotExtents(emptyActive.get(), box));
}

TEST(LayoutViews, ActiveViewportOfTheKernelDatabase)
{
    PaperDrawing d;
    EXPECT_TRUE(d.db->IsModelLayoutActive());
    EXPECT_EQ(d.db->GetActiveViewportId(OdDbObjectId()),
              OdDbLayout::cast(d.modelLayout().openObject())->activeViewportId());
    d.db->setCurrentLayout(d.layout);
    EXPECT_FALSE(d.db->IsModelLayoutActive());
    EXPECT_EQ(d.db->GetActiveViewportId(OdDbObjectId()),
              OdDbLayout::cast(d.layout.openObject())->overallVportId());
}

// Text wholly beyond a window on the model is not handed over (nor its glyphs shaped, nor
// paragraph text laid out); text that reaches into the window, from however far its start
// lies outside, still is.
TEST(LayoutViews, TextBeyondAWindowIsLeftOutAndTextReachingIntoItIsKept)
{
    PaperDrawing d;
    struct Case
    {
        double x, y;
        const wchar_t* text;
        bool shown;
        const wchar_t* paragraph; // MTEXT contents laying out `text` as a run; null for TEXT
    };
    // The window shows the model's (0, 0)-(100, 50); the text is 5 high.
    const Case cases[] = {
        {40, 20, L"inside", true, nullptr},
        {-30, 20, L"ABCDEFGHIJKL", true, nullptr}, // starts left of the window, runs into it
        {-20, 52, L"over the top edge", true, nullptr}, // its base line just above, its descenders reach in
        {400, 20, L"far right", false, nullptr},
        {40, -300, L"far below", false, nullptr},
        {-900, 20, L"far left", false, nullptr},
        {40, 20, L"inside too", true, L"inside too"},
        {-60, 30, L"ABCDEFGHIJKLMNOPQR", true, L"ABCDEFGHIJKLMNOPQR"}, // runs into it from the left
        {40, 120, L"low", true, L"\\P\\P\\P\\P\\P\\P\\P\\P\\Plow"}, // its last line comes down into it
        {-80, 20, L"HUGE", true, L"{\\H30;HUGE}"},                       // grown by its code into it
        {600, 20, L"far right too", false, L"far right too"},
        {40, -900, L"second line", false, L"far below\\Psecond line"},
    };
    for (const Case& c : cases)
    {
        if (c.paragraph)
        {
            OdDbMTextPtr mt = OdDbMText::createObject();
            mt->setLocation(OdGePoint3d(c.x, c.y, 0));
            mt->setTextHeight(5);
            mt->setContents(c.paragraph);
            d.append(mt.get());
            continue;
        }
        OdDbTextPtr text = OdDbText::createObject();
        text->setPosition(OdGePoint3d(c.x, c.y, 0));
        text->setHeight(5);
        text->setTextString(c.text);
        d.append(text.get());
    }
    KvRenderTest::SimpleDevice device;
    ASSERT_TRUE(device.InitializeLayout(d.layout));
    device.draw(2970, 2100);
    const auto runs = ofKind(device.primitives, Primitive::kText);
    for (const Case& c : cases)
    {
        const bool found =
            std::any_of(runs.begin(), runs.end(), [&](const Primitive* p) { return p->text == c.text; });
        EXPECT_EQ(found, c.shown) << "the text at " << c.x << ", " << c.y;
    }
}
