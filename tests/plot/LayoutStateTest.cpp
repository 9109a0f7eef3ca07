// Layouts carry a job's page setups while a layout state lives, and get their own back.
#include "PlotRunFixture.h"

#include "KvLayoutState.h"

#include "DbSymbolTable.h"
#include "Gs/GsView.h"

using KvPlotTest::pageSetup;
using KvPlotTest::PlotRunTest;
using KvPlotTest::settingsOf;

namespace
{
// The two lists run side by side: an id and the page setup at the same position belong together.
// The block table id at position 1 is skipped along with its setup "unused", so layout2 still
// takes "Q" from position 2 and not the setup next in line.
TEST_F(PlotRunTest, LayoutStateAppliesEachPageSetupAndRestoresTheLayouts)
{
    const OdString mediaBefore1 = settingsOf(layout1).m_canonicalMediaName;
    const OdString mediaBefore2 = settingsOf(layout2).m_canonicalMediaName;
    KvLayoutIdArray layouts;
    layouts.append(layout1);
    layouts.append(db->getBlockTableId()); // no layout: skipped
    layouts.append(layout2);
    KvPlotSettingsArray setups;
    setups.append(pageSetup(L"Recorder File", L"P"));
    setups.append(pageSetup(L"Recorder File", L"unused"));
    setups.append(pageSetup(L"Recorder File", L"Q"));
    {
        CKvLayoutState state(layouts, setups);
        EXPECT_EQ(settingsOf(layout1).m_canonicalMediaName, OdString(L"P"));
        EXPECT_EQ(settingsOf(layout2).m_canonicalMediaName, OdString(L"Q"));
        EXPECT_EQ(OdTestSupport::layoutReactorSwitches(), std::vector<bool>{false});
    }
    EXPECT_EQ(settingsOf(layout1).m_canonicalMediaName, mediaBefore1);
    EXPECT_EQ(settingsOf(layout2).m_canonicalMediaName, mediaBefore2);
    // The extra parentheses keep the comma inside one macro argument, since the preprocessor
    // doesn't group by braces.
    EXPECT_EQ(OdTestSupport::layoutReactorSwitches(), (std::vector<bool>{false, true}));
}

// Two layouts but one page setup: layout1 is changed before the constructor finds nothing for
// layout2. The caller gets no object whose end could restore layout1, so the constructor has to
// put it back and take itself off the count before the error leaves it.
TEST_F(PlotRunTest, ShortPageSetupListPutsTheLayoutsChangedSoFarBack)
{
    const OdString mediaBefore1 = settingsOf(layout1).m_canonicalMediaName;
    KvLayoutIdArray layouts;
    layouts.append(layout1);
    layouts.append(layout2);
    KvPlotSettingsArray setups;
    setups.append(pageSetup(L"Recorder File", L"P"));
    EXPECT_THROW(CKvLayoutState(layouts, setups), OdError);
    EXPECT_EQ(settingsOf(layout1).m_canonicalMediaName, mediaBefore1);
    EXPECT_EQ(CKvLayoutState::activeStates(), 0);
    // Not even an off and on pair is recorded: a state that fails this way ends without having
    // switched the reactors.
    EXPECT_TRUE(OdTestSupport::layoutReactorSwitches().empty());
}

// The states are counted, and only the first and the last of them switch the reactors. The end of
// the inner one takes the count from 2 to 1 and adds nothing to the recorded switches; the end of
// the outer one adds the true.
TEST_F(PlotRunTest, NestedLayoutStatesKeepTheReactorsOffUntilTheOutermostEnds)
{
    {
        // The pointer that pageSetup returns is a temporary that ends with this statement, so the
        // page setup is sure to be there only while the state is constructed.
        CKvLayoutState outer(layout1, pageSetup(L"Recorder File", L"P").get());
        {
            CKvLayoutState inner(layout2, nullptr);
            EXPECT_EQ(CKvLayoutState::activeStates(), 2);
        }
        EXPECT_EQ(OdTestSupport::layoutReactorSwitches(), std::vector<bool>{false});
        EXPECT_FALSE(GetKvSystemServices()->hostApp()->layoutManager()->layoutReactorsEnabled());
    }
    EXPECT_TRUE(GetKvSystemServices()->hostApp()->layoutManager()->layoutReactorsEnabled());
    EXPECT_EQ(OdTestSupport::layoutReactorSwitches(), (std::vector<bool>{false, true}));
}

TEST_F(PlotRunTest, PlotInfoFormUsesTheValidatedPageSetupUnlessOnePerLayout)
{
    CKvPlPlotInfo info;
    KvLayoutIdArray layouts;
    layouts.append(layout1);
    layouts.append(layout2);
    info.setLayouts(layouts);
    info.setOverrideSettings(pageSetup(L"Recorder File", L"P").get());
    ASSERT_EQ(CKvPlPlotInfoValidator().validate(info), 0);
    // Built only after validate has returned 0, because this form takes its page setup from the
    // validated info. One override serves both layouts here, unlike the array form, which needs a
    // setup for each position.
    CKvLayoutState state(layouts, info);
    EXPECT_EQ(settingsOf(layout1).m_canonicalMediaName, OdString(L"P"));
    EXPECT_EQ(settingsOf(layout2).m_canonicalMediaName, OdString(L"P"));
    // The validated page setup is a copy of Layout1: Layout2 takes its plot settings only.
    OdDbLayoutPtr second = OdDbLayout::cast(layout2.safeOpenObject().get());
    EXPECT_EQ(second->getLayoutName(), OdString(L"Layout2"));
}
} // namespace

namespace
{
// The model layout's active viewport record of the drawing, open for read.
OdDbViewportTableRecordPtr activeViewport(OdDbDatabase* database)
{
    OdDbLayoutPtr model = OdDbLayout::cast(database->findLayoutNamed(L"Model").safeOpenObject().get());
    return OdDbViewportTableRecord::cast(model->activeViewportId().safeOpenObject().get());
}

// The model layout's active viewport of a host drawing that keeps hostView for it, showing
// the view given.
struct HostViewport
{
    // Only record is in the initialiser list, but hostView has its default initialiser and is
    // created before the body runs. A null shown makes the record display hostView itself, the
    // case in which a state finds nothing to swap.
    HostViewport(CKvDatabase* database, OdGsView* shown) : record(activeViewport(database))
    {
        database->setGsViewForViewport(record->objectId(), hostView);
        record->setGsView(shown ? shown : hostView.get());
    }
    OdGsViewPtr hostView = OdGsView::createObject();
    OdDbViewportTableRecordPtr record;
};

// Opens the layout anew on each call, so the answer is what the layout holds now and not what it
// held before a state began.
bool annoAllVisible(const OdDbObjectId& layoutId)
{
    return OdDbLayout::cast(layoutId.safeOpenObject().get())->annoAllVisible();
}

// A null page setup skips only the plot settings. The viewport still changes from its own view to
// the host's while the state lives and changes back at its end.
TEST_F(PlotRunTest, NullPageSetupStillSetsUpTheModelViewportAndSwitchesTheReactors)
{
    OdGsViewPtr ownView = OdGsView::createObject();
    HostViewport viewport(db, ownView);
    {
        CKvLayoutState state(db->findLayoutNamed(L"Model"), nullptr);
        EXPECT_EQ(viewport.record->gsView(), viewport.hostView.get());
        EXPECT_EQ(OdTestSupport::layoutReactorSwitches(), std::vector<bool>{false});
    }
    EXPECT_EQ(viewport.record->gsView(), ownView.get());
    EXPECT_EQ(OdTestSupport::layoutReactorSwitches(), (std::vector<bool>{false, true}));
}

// The record shows the host view from the start, so the state has no swap to undo. If it put a
// view back regardless, it would overwrite laterView, which was set during its life.
TEST_F(PlotRunTest, ModelViewportThatShowsTheHostViewAlreadyIsNotRestored)
{
    HostViewport viewport(db, nullptr);
    OdGsViewPtr laterView = OdGsView::createObject();
    {
        CKvLayoutState state(db->findLayoutNamed(L"Model"), pageSetup(L"Recorder File", L"P").get());
        EXPECT_EQ(viewport.record->gsView(), viewport.hostView.get());
        viewport.record->setGsView(laterView); // a change the state knows nothing of
    }
    EXPECT_EQ(viewport.record->gsView(), laterView.get());
}

TEST_F(PlotRunTest, ModelViewportOfADrawingOfAnotherClassKeepsItsView)
{
    OdDbDatabasePtr plain = OdDbDatabase::createObject();
    OdDbViewportTableRecordPtr viewport = activeViewport(plain);
    OdGsViewPtr ownView = OdGsView::createObject();
    viewport->setGsView(ownView);
    // Declared last, so it ends first, while the drawing and the viewport record are still there.
    CKvLayoutState state(plain->findLayoutNamed(L"Model"), nullptr);
    EXPECT_EQ(viewport->gsView(), ownView.get());
}

// Both values are tried so that a fixed true or false could not pass. With visible true the page
// setup holds false, yet the layout must still read true, while media name "P" proves that the
// rest of the setup was applied.
TEST_F(PlotRunTest, PaperSpaceLayoutKeepsItsAnnotationVisibilityWhateverThePageSetupHolds)
{
    for (bool visible : {true, false})
    {
        SCOPED_TRACE(visible);
        OdDbLayout::cast(layout1.safeOpenObject(OdDb::kForWrite).get())->setAnnoAllVisible(visible);
        // A page setup that is itself a layout, with the other visibility.
        OdDbLayoutPtr setup = OdDbLayout::createObject();
        setup->copyFrom(pageSetup(L"Recorder File", L"P").get());
        // Set after copyFrom, so that the copy can't replace the value under test.
        setup->setAnnoAllVisible(!visible);
        {
            CKvLayoutState state(layout1, setup.get());
            EXPECT_EQ(settingsOf(layout1).m_canonicalMediaName, OdString(L"P"));
            EXPECT_EQ(annoAllVisible(layout1), visible);
        }
        EXPECT_EQ(annoAllVisible(layout1), visible);
    }
}
} // namespace
