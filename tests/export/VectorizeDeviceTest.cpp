/*
 * Runs the shared vectorizing device without a real output, to check its view list, palette,
 * sizing, layout set-up and behaviour on a cancel. The test device and its reactor write into one
 * Journal, so the order of events from both can be compared as plain text. A test that sets up a
 * layout calls InitializeLayout first, then Update where drawing matters, and DestroyLayout last.
 * Two flags on the device choose where a cancel is thrown, and they must be set before Update.
 */
#include "KvVectorizeDeviceImpl.h"

#include "NullDrawContext.h"

#include "DbLayout.h"
#include "DbSymbolTable.h"
#include "DbViewport.h"
#include "EdCancel.h"
#include "KvDatabase.h"
#include "KvViewDrawContext.h"
#include "KvViewDrawInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// What a device and its reactors were told, in order.
struct Journal
{
    std::vector<std::string> calls;
    void add(const std::string& call) { calls.push_back(call); }
    // Counts entries that match the whole text, so "added 2" doesn't also count "added 20".
    int count(const std::string& call) const
    {
        int n = 0;
        for (const std::string& c : calls)
            n += c == call ? 1 : 0;
        return n;
    }
};

class RecordingReactor : public CKvDeviceReactor
{
public:
    explicit RecordingReactor(Journal& journal) : m_journal(journal) {}
    // Creation and destruction are noted without a view number, so one text matches them for every
    // view.
    void OnViewCreated(CKvVectorizeDevice*, OdGsView*) override { m_journal.add("created"); }
    void OnViewAdded(CKvVectorizeDevice*, OdGsView* view) override { m_journal.add("added " + name(view)); }
    void OnViewErased(CKvVectorizeDevice*, OdGsView* view) override { m_journal.add("erased " + name(view)); }
    void OnViewDestroyed(CKvVectorizeDevice*, OdGsView*) override { m_journal.add("destroyed"); }
    void OnUpdateBegin(CKvVectorizeDevice*) override { m_journal.add("update begins"); }
    void OnUpdateEnd(CKvVectorizeDevice*) override { m_journal.add("update ends"); }

    // Gives the views their numbers, starting at 1. A view must be put in here before it is added
    // to the device, or its entry reads "added ?".
    std::vector<OdGsView*> order;
    std::string name(OdGsView* view)
    {
        for (size_t i = 0; i < order.size(); ++i)
            if (order[i] == view)
                return std::to_string(i + 1);
        return "?";
    }

private:
    Journal& m_journal;
};

// A context that fails when it begins to draw, as a user's cancel would.
class CancellingContext : public CKvViewDrawContext
{
public:
    void BeginUpdate(const CKvViewDrawInfo&) override { throw OdEdCancel(); }
    void DrawObject(const OdGiDrawable*) override {}
    void EndUpdate() override {}
};

class RecordingDevice : public CKvVectorizeDeviceImpl<CKvVectorizeDevice>
{
public:
    explicit RecordingDevice(Journal& journal) : m_journal(journal) {}
    // Reference counting is switched off because the tests keep the device on the stack; a smart
    // pointer that lets go of it must not delete it.
    void addRef() override {}
    void release() override {}

    // Each call hands out a new context. The choice is made at that moment, so the flag takes
    // effect for contexts created after it is set.
    CKvViewDrawContext* CreateDrawContext(int, void*, int) const override
    {
        if (cancelWhileDrawing)
            return new CancellingContext;
        return new KvExportTest::NullDrawContext;
    }
    void BeginDeviceUpdate() override
    {
        // Noted before the throw, so the journal shows the begin even when it is cancelled.
        m_journal.add("begin device update");
        if (cancelAtBegin)
            throw OdEdCancel();
    }
    void EndDeviceUpdate() override
    {
        // The two texts let a test tell whether the device already knew, when its output was
        // ended, that the update had been cut short.
        m_journal.add(IsUpdateInterrupted() ? "end interrupted" : "end device update");
    }

    bool cancelAtBegin = false;
    bool cancelWhileDrawing = false;

private:
    Journal& m_journal;
};

OdGsViewPtr newView(RecordingDevice& device)
{
    return device.createView();
}

// A drawing whose model view shows 100 by 100 units around the origin.
CKvDatabasePtr drawingWithView()
{
    CKvDatabasePtr db = CKvDatabase::createObject();
    OdDbViewportTablePtr table = db->getViewportTableId().safeOpenObject(OdDb::kForRead);
    // Only the record is changed, so it is opened for writing while the table is just read.
    OdDbViewportTableRecordPtr active = table->getAt(OD_T("*Active")).safeOpenObject(OdDb::kForWrite);
    active->setWidth(100);
    active->setHeight(100);
    return db;
}
} // namespace

TEST(VectorizeDeviceTest, ViewListKeepsOrderTellsReactorsAndRejectsDuplicatesAndBadIndices)
{
    Journal journal;
    RecordingDevice device(journal);
    RecordingReactor reactor(journal);
    device.AddDeviceReactor(&reactor);
    // If the second registration counted, each event would be noted twice and the check for one
    // "added 2" below would fail.
    device.AddDeviceReactor(&reactor); // once only

    OdGsViewPtr views[3] = {newView(device), newView(device), newView(device)};
    for (OdGsViewPtr& view : views)
    {
        // Numbered before it is added, so that the reactor can already name the view.
        reactor.order.push_back(view.get());
        device.addView(view.get());
    }
    device.addView(views[1].get()); // already there
    EXPECT_EQ(device.numViews(), 3);
    EXPECT_EQ(journal.count("added 2"), 1);
    EXPECT_EQ(journal.count("created"), 3);

    EXPECT_EQ(device.viewAt(0), views[0].get());
    // With three views the valid indices are 0 to 2; one past the end and a negative index both
    // give null instead of throwing.
    EXPECT_EQ(device.viewAt(3), nullptr);
    EXPECT_EQ(device.viewAt(-1), nullptr);

    // Drops the entries from creating and adding, so the list below holds the erasing alone.
    journal.calls.clear();
    device.eraseAllViews();
    // Views go from last to first, and each is reported destroyed before the next is erased.
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"erased 3", "destroyed", "erased 2", "destroyed",
                                                       "erased 1", "destroyed"}));
    // The local array still holds the view, so the pointer is valid though the device no longer
    // lists it. Erasing by pointer and by index both return false on the empty list.
    EXPECT_FALSE(device.eraseView(views[0].get()));
    EXPECT_FALSE(device.eraseView(0));
}

TEST(VectorizeDeviceTest, PaletteBackgroundAndPlotArea)
{
    Journal journal;
    RecordingDevice device(journal);

    // Each entry holds its own index, so reading 200 at position 200 proves that entries past the
    // sixteenth were copied.
    ODCOLORREF sixteen[256] = {};
    for (int i = 0; i < 256; ++i)
        sixteen[i] = static_cast<ODCOLORREF>(i);
    // The array must have 256 entries whatever count is passed, since all of them are read.
    device.setLogicalPalette(sixteen, 16); // 256 taken all the same
    int count = 0;
    EXPECT_EQ(device.getLogicalPalette(count)[200], 200u);
    EXPECT_EQ(count, 256);

    device.SetBackground(0xFF123456u);
    EXPECT_EQ(device.GetBackground(), 0xFF123456u);
    // Entry 0 is left out. The others must have 0xFF in the top byte, although the values passed
    // in had zero there.
    for (int i = 1; i < 256; ++i)
        ASSERT_EQ(device.GetPalette()[i] >> 24, 0xFFu) << i;

    OdGsDCRectDouble area;
    EXPECT_FALSE(device.GetPlotArea(&area));
    // The arguments are x min, x max, y min and y max, so this area is 100 wide and 50 high.
    device.SetPlotArea(OdGsDCRectDouble(0, 100, 0, 50));
    EXPECT_TRUE(device.GetPlotArea(&area));
    EXPECT_EQ(area.m_max.x, 100);
    // An area without width counts as none, and the valid one set before it doesn't come back.
    device.SetPlotArea(OdGsDCRectDouble(10, 10, 0, 50)); // no width
    EXPECT_FALSE(device.GetPlotArea(&area));
    EXPECT_THROW(
        {
            OdGiRasterImagePtr image;
            device.getSnapShot(image, OdGsDCRect());
        },
        OdError);
}

TEST(VectorizeDeviceTest, UpdateSizesTheDeviceUnlessItWasPreset)
{
    Journal journal;
    RecordingDevice device(journal);
    // No layout has been set up here; the device still takes the size and runs a complete update.
    device.Update(300, 200, true);
    EXPECT_EQ(device.GetDeviceWidth(), 300);
    EXPECT_EQ(device.GetDeviceHeight(), 200);
    EXPECT_FALSE(device.IsInitialUpdate());
    EXPECT_EQ(journal.count("end device update"), 1);

    // The corners (0, 50) and (70, 0) make the device 70 wide, clearly different from the 300
    // passed to Update.
    device.onSize(OdGsDCRectDouble(OdGePoint2d(0, 50), OdGePoint2d(70, 0)));
    device.SetSizePreset(true);
    device.Update(300, 200, false);
    EXPECT_EQ(device.GetDeviceWidth(), 70);
    // The preset holds for one update only: that one keeps 70 and clears the flag, and the next
    // takes 300 again.
    EXPECT_FALSE(device.IsSizePreset());
    device.Update(300, 200, false);
    EXPECT_EQ(device.GetDeviceWidth(), 300);
}

TEST(VectorizeDeviceTest, UpdateStopsEarlyWhenTheLayoutCouldNotBeSetUp)
{
    Journal journal;
    RecordingDevice device(journal);
    RecordingReactor reactor(journal);
    device.AddDeviceReactor(&reactor);
    CKvDatabasePtr db = CKvDatabase::createObject();
    // A view record is no layout: the set-up fails after the database was taken.
    EXPECT_FALSE(device.InitializeLayout(db->getViewportTableId()));
    // The database stays set after the failure, so a database alone doesn't mean that the layout
    // is ready.
    EXPECT_EQ(device.GetKvDatabase(), db.get());
    journal.calls.clear();
    device.Update(100, 100, true);
    // Neither the device nor the reactor hears of this update, and the initial flag stays set
    // because nothing was drawn.
    EXPECT_TRUE(journal.calls.empty());
    EXPECT_TRUE(device.IsInitialUpdate());
}

TEST(VectorizeDeviceTest, ACancelEndsTheDeviceUpdateOnEveryPath)
{
    CKvDatabasePtr db = drawingWithView();
    const OdDbObjectId model = db->findLayoutNamed(OD_T("Model"));

    {
        // Cancelled by the device's own begin: nothing drawn, the update ends normally.
        Journal journal;
        RecordingDevice device(journal);
        ASSERT_TRUE(device.InitializeLayout(model));
        device.cancelAtBegin = true;
        // This cancel is swallowed inside Update, unlike the one thrown during drawing in the next
        // block.
        EXPECT_NO_THROW(device.Update(100, 100, true));
        EXPECT_EQ(journal.count("end device update"), 1);
        EXPECT_FALSE(device.IsUpdating());
        device.DestroyLayout();
    }
    {
        // Cancelled while the views are drawn: the cancel reaches the caller, the device's
        // output is still ended (as interrupted) and the flags are cleared.
        Journal journal;
        RecordingDevice device(journal);
        ASSERT_TRUE(device.InitializeLayout(model));
        // Without a view no context would begin to draw, and the cancel would never be thrown.
        ASSERT_GT(device.numViews(), 0);
        // Attached after the layout is set up, so it notes nothing of the views made there.
        RecordingReactor reactor(journal);
        device.AddDeviceReactor(&reactor);
        device.cancelWhileDrawing = true;
        EXPECT_THROW(device.Update(100, 100, true), OdEdCancel);
        EXPECT_EQ(journal.count("end interrupted"), 1);
        // Reactors get a matching begin and end even though the exception passes through Update.
        EXPECT_EQ(journal.count("update begins"), 1);
        EXPECT_EQ(journal.count("update ends"), 1);
        EXPECT_FALSE(device.IsUpdating());
        // A cancelled first update still counts as the initial one, in contrast to an update that
        // stops because the layout failed.
        EXPECT_FALSE(device.IsInitialUpdate());
        device.DestroyLayout();
    }
}

TEST(VectorizeDeviceTest, LayoutSetUpMakesTheLayoutsViewsAndDestroyLayoutForgetsThem)
{
    Journal journal;
    RecordingDevice device(journal);
    CKvDatabasePtr db = CKvDatabase::createObject();
    const OdDbObjectId model = db->findLayoutNamed(OD_T("Model"));
    ASSERT_TRUE(device.InitializeLayout(model));
    EXPECT_EQ(device.GetLayoutId(), model);
    EXPECT_EQ(device.numViews(), 1);
    EXPECT_NE(device.GetActiveKvView(), nullptr);
    EXPECT_NE(device.userGiContext(), nullptr);
    device.DestroyLayout();
    // DestroyLayout undoes the whole set-up: besides the views, the drawing context and the
    // database are let go.
    EXPECT_EQ(device.numViews(), 0);
    EXPECT_EQ(device.userGiContext(), nullptr);
    EXPECT_EQ(device.GetKvDatabase(), nullptr);
}

TEST(VectorizeDeviceTest, PaperViewportViewsArePlacedWhereTheirViewportsLieOnTheSheet)
{
    CKvDatabasePtr db = CKvDatabase::createObject();
    const OdDbObjectId sheet = db->findLayoutNamed(OD_T("Layout1"));
    OdDbObjectId window;
    {
        // The inner scope releases the layout, block and viewports opened for writing before the
        // layout is made current and the device reads them.
        OdDbLayoutPtr layout = sheet.safeOpenObject(OdDb::kForWrite);
        OdDbBlockTableRecordPtr block = layout->getBlockTableRecordId().safeOpenObject(OdDb::kForWrite);
        // The overall viewport shows the whole 297 by 210 sheet; a window of 100 by 80
        // around (150, 100) shows model space.
        OdDbViewportPtr overall = OdDbViewport::createObject();
        overall->setCenterPoint(OdGePoint3d(148.5, 105, 0));
        overall->setWidth(297);
        overall->setHeight(210);
        // The view has the same centre and height as the viewport itself, so the sheet is shown at
        // a scale of 1.
        overall->setViewCenter(OdGePoint2d(148.5, 105));
        overall->setViewHeight(210);
        // Appended before the window, because the first viewport in a paper space block is taken
        // as the overall one.
        block->appendOdDbEntity(overall.get());
        OdDbViewportPtr viewport = OdDbViewport::createObject();
        viewport->setCenterPoint(OdGePoint3d(150, 100, 0));
        viewport->setWidth(100);
        viewport->setHeight(80);
        // Model space is shown at 80 / 50 = 1.6 times its size. This affects the content of the
        // window, not its place on the sheet.
        viewport->setViewHeight(50);
        // The id is kept to find this viewport's view among those the device makes.
        window = block->appendOdDbEntity(viewport.get());
    }
    db->setCurrentLayout(sheet);

    Journal journal;
    RecordingDevice device(journal);
    ASSERT_TRUE(device.InitializeLayout(sheet));
    ASSERT_NE(device.GetPaperSpaceOverallView(), nullptr);
    // The device gets the sheet's own size, so one device unit is one sheet unit and the expected
    // numbers can be read off the sheet.
    device.Update(297, 210, true);

    // Without this flag the test would pass when no view belongs to the window, since the checks
    // in the loop would never run.
    bool found = false;
    for (int i = 0; i < device.numViews(); ++i)
    {
        CKvView* view = CKvView::cast(device.viewAt(i)).get();
        if (view->viewportObjectId() != window)
            continue;
        found = true;
        OdGsDCRectDouble rect;
        // The window spans 150 - 50 = 100 to 200 in x and 100 - 40 = 60 to 140 in y. Flipped in a
        // height of 210, the lower edge is at 210 - 60 = 150 and the upper at 210 - 140 = 70, so
        // the minimum y is the larger number.
        view->getViewport(rect);
        // Sheet (100, 60)-(200, 140), y flipped onto the device.
        EXPECT_NEAR(rect.m_min.x, 100, 1e-6);
        EXPECT_NEAR(rect.m_max.x, 200, 1e-6);
        EXPECT_NEAR(rect.m_min.y, 150, 1e-6);
        EXPECT_NEAR(rect.m_max.y, 70, 1e-6);
    }
    EXPECT_TRUE(found);
    device.DestroyLayout();
}
