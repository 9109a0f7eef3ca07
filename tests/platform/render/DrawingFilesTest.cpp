// Drawings written by other programs, read through the drawing reader and drawn.
#include "RenderFixtures.h"

#include "AbstractViewPE.h"
#include "DbDictionary.h"
#include "KvProfile.h"
#include "KvSystemServices.h"
#include "ResBuf.h"

#include <set>

using KvRenderTest::ofKind;
using KvRenderTest::Primitive;

namespace
{
CKvDatabasePtr load(const std::string& path)
{
    CKvDatabasePtr db = CKvDatabase::createObject();
    db->LoadFile(OdString(path.c_str()));
    return db;
}

// Each call draws on its own device, so no primitives carry over from one layout to the next. The
// device dies on return, hence the list is handed back by value. A failed layout set-up is
// reported with EXPECT because ASSERT can't be used in a function that returns a value.
std::vector<Primitive> drawLayout(const OdDbObjectId& layout, double w, double h, bool plotting)
{
    KvRenderTest::SimpleDevice device;
    device.SetPlotGeneration(plotting);
    EXPECT_TRUE(device.InitializeLayout(layout));
    device.draw(w, h);
    return device.primitives;
}
} // namespace

// The ezdxf drawing holds every entity kind; what lies on the hidden (colour 2), frozen
// (3) and not plotted (4) layers stays out of a plot.
TEST(DrawingFiles, EveryEntityKindOfAnEzdxfDrawingIsDrawn)
{
    CKvDatabasePtr db = load(std::string(KV_TEST_DRAWINGS_DIR) + "/entity-kinds.dxf");
    const std::vector<Primitive> out = drawLayout(db->findLayoutNamed(OD_T("Model")), 2000, 1000, true);
    EXPECT_GE(ofKind(out, Primitive::kPolyline).size(), 15u);
    EXPECT_GE(ofKind(out, Primitive::kPolygon).size(), 3u); // solid, trace, 3D face (and arrowheads)
    EXPECT_EQ(ofKind(out, Primitive::kShell).size(), 1u);   // the solid hatch
    // A set, because neither the order of the runs nor repeated ones matter here; each lookup
    // needs a whole run to match exactly, so the two lines must arrive as separate primitives.
    std::set<std::wstring> texts;
    for (const Primitive* p : ofKind(out, Primitive::kText))
        texts.insert(p->text);
    EXPECT_TRUE(texts.count(L"Hello"));
    EXPECT_TRUE(texts.count(L"First line"));
    EXPECT_TRUE(texts.count(L"Second line"));
    EXPECT_TRUE(texts.count(L"D1"));
    for (const Primitive& p : out)
        if (p.color.isByACI())
        {
            EXPECT_NE(p.color.colorIndex(), 4);
            EXPECT_NE(p.color.colorIndex(), 0); // ByBlock is always resolved
        }
}

TEST(DrawingFiles, SamplePlanDrawsItsModelAndItsSheet)
{
    CKvDatabasePtr db = load(KV_SAMPLE_PLAN);
    // Aimed at its plot extents, the model view shows the whole plan.
    KvRenderTest::SimpleDevice device;
    device.SetPlotGeneration(true);
    // Stops the test on failure, since the next line takes the first view without checking that
    // there is one.
    ASSERT_TRUE(device.InitializeLayout(db->findLayoutNamed(OD_T("Model"))));
    CKvViewImpl* view = device.views()[0].get();
    OdAbstractViewPEPtr pe = OdAbstractViewPE::cast(view->queryX(OdAbstractViewPE::desc()));
    OdGeBoundBlock3d box;
    ASSERT_TRUE(pe->plotExtents(view, box));
    // plotExtents answers in eye coordinates, while setView takes its position and target in world
    // coordinates, so the box must be moved over before its centre is used.
    box.transformBy(pe->eyeToWorld(view));
    const OdGePoint3d c = box.center();
    // Looks straight down from one unit above the centre with Y up; the field is the box's own
    // width and height, which is what lets the points below be held to the output's bounds.
    view->setView(c + OdGeVector3d::kZAxis, c, OdGeVector3d::kYAxis, box.maxPoint().x - box.minPoint().x,
                  box.maxPoint().y - box.minPoint().y);
    device.draw(2000, 1400);
    const std::vector<Primitive> model = device.primitives;
    EXPECT_GT(model.size(), 100u);
    for (const Primitive& p : model)
        for (const OdGePoint3d& pt : p.points)
        {
            // One pixel of slack on each side of the 2000 by 1400 output.
            EXPECT_GE(pt.x, -1.0);
            EXPECT_LE(pt.x, 2001.0);
            EXPECT_GE(pt.y, -1.0);
            EXPECT_LE(pt.y, 1401.0);
        }
    bool sawSheet = false;
    for (OdDbDictionaryIteratorPtr it =
             OdDbDictionary::cast(db->getLayoutDictionaryId().openObject())->newIterator();
         !it->done(); it->next())
    {
        OdDbLayoutPtr layout = OdDbLayout::cast(it->objectId().openObject());
        if (layout.isNull() || layout->getBlockTableRecordId() == db->getModelSpaceId())
            continue;
        OdDbObjectIdArray viewports;
        layout->getViewportArray(viewports);
        // The sheet's overall viewport counts as one, so a layout with fewer than two has no
        // window on the model.
        if (viewports.size() < 2)
            continue;
        sawSheet = true;
        const std::vector<Primitive> sheet = drawLayout(it->objectId(), 2970, 2100, true);
        // The model must show through the windows: with 101 model primitives the halved count is
        // 50, so the sheet needs at least 51.
        EXPECT_GT(sheet.size(), model.size() / 2);
    }
    // Without this the test would pass when the loop skipped every layout.
    EXPECT_TRUE(sawSheet);
}

TEST(HostDisplay, BackgroundColoursOfModelAndLayouts)
{
    CKvSystemServices* services = GetKvSystemServices();
    EXPECT_EQ(services->modelBackgroundColor(), 0x000000u);
    EXPECT_EQ(services->layoutBackgroundColor(), 0xFFFFFFu);
    CKvProfile* profile = services->profile();
    ASSERT_TRUE(profile->setValue(CKvString("display/modelBackground"),
                                  OdResBuf::newRb(CKvProfile::kRtLong, OdInt32(0x336699)).get()));
    // Read through the same services object as before the change, so a value kept from the first
    // read would fail here. EXPECT lets a mismatch still reach the reset below.
    EXPECT_EQ(services->modelBackgroundColor(), 0x336699u);
    // Puts black back, so later readers of this profile don't get the test's colour.
    profile->setValue(CKvString("display/modelBackground"), OdResBuf::newRb(CKvProfile::kRtLong, OdInt32(0)).get());
}
