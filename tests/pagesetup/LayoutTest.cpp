/*
 * Checks how a layout of a drawing finds, changes and shares its page setup through the page-setup
 * manager, and how it creates viewports and becomes current. SetUp builds a new drawing and a
 * manager with one configuration for each space; a typical test records a configuration name for
 * Layout1, builds a CKvLayout and asks which kind of storage stands behind its page setup. Calls
 * to the host, the validator and the zoom are read back from recorded lists, emptied just before
 * the step they measure. The manager has to be stopped before the drawing is released.
 */
#include "KvFilePlotSettingsList.h"
#include "KvLayout.h"
#include "KvLayoutList.h"
#include "KvPlotSettingWrapperImpl.h"

#include "PageSetupFixture.h"

#include "DbLayout.h"
#include "DbViewport.h"
#include "KvCommandsTestSupport.h"
#include "KvDatabase.h"

namespace
{
// A drawing of the host (Model, Layout1) and the page-setup manager over a configuration
// folder with one paper-space configuration "Paper A" and one model-space "Model A".
class LayoutTest : public KvPageSetupTest::ConfigFolderTest
{
protected:
    void SetUp() override
    {
        ConfigFolderTest::SetUp();
        db = CKvDatabase::createObject();
        layout1 = db->findLayoutNamed(L"Layout1");
        // Needs the configuration folder that the base SetUp has set. The two configurations below
        // live in this manager's list.
        startManager();
        paperA = manager->fileList()->append(L"Paper A");
        paperA.setModel(false);
        CKvPlotSettings modelA = manager->fileList()->append(L"Model A");
        modelA.setModel(true);
    }

    void TearDown() override
    {
        // A test may have made db the active document, so this comes before db is released.
        KvKernelTest::closeActiveDocument();
        // Assigning an empty handle lets go of the configuration before the manager that lists it
        // is deleted.
        paperA = CKvPlotSettings();
        stopManager(); // writes the configurations back while the drawing still lives
        db.release();
        // Runs stopManager() a second time, which then finds an empty pointer and has nothing left
        // to write.
        ConfigFolderTest::TearDown();
    }

    // Asks for the kind of the page setup behind the handle, since a handle's own storageType() is
    // kHandle.
    static int kindOf(CKvLayout& layout) { return layout.getPlotSettings().referencedStorageType(); }

    CKvDatabasePtr db;
    OdDbObjectId layout1;
    // Refers to the configuration in the manager's list, so tests see through it what a layout
    // wrote there.
    CKvPlotSettings paperA;
};

TEST_F(LayoutTest, TheLayoutListCreatesFindsRenamesAndRemovesLayouts)
{
    CKvLayoutList list = CKvLayout::all(db.get());
    EXPECT_EQ(list.size(), 2);
    CKvLayout sheet = list.append(L"Sheet");
    EXPECT_TRUE(sheet.isValid());
    EXPECT_FALSE(sheet.isModel());
    EXPECT_EQ(list.size(), 3);

    CKvLayout found;
    ASSERT_TRUE(list.with(L"Sheet", found));
    EXPECT_TRUE(found == sheet);
    // The layout is renamed through one object and read through another: both stand for the same
    // layout in the drawing.
    found.setName(L"Renamed");
    EXPECT_EQ(sheet.name(), CKvString(L"Renamed"));
    EXPECT_FALSE(list.with(L"Sheet", found));
    EXPECT_TRUE(found == sheet); // left alone

    // Only the name is taken from a layout of another drawing.
    OdDbDatabasePtr other = OdDbDatabase::createObject();
    other->createLayout(L"Foreign");
    // Creates a new layout called Foreign in db; the list then holds four names, which the
    // iterator gives in alphabetical order.
    list.append(CKvLayout(L"Foreign", other.get()));
    std::vector<CKvString> names;
    for (OdDbDictionaryIteratorPtr it = list.newIterator(); !it->done(); it->next())
        names.push_back(it->name());
    EXPECT_EQ(names, (std::vector<CKvString>{L"Foreign", L"Layout1", L"Model", L"Renamed"}));

    // A copy of a layout belongs to no drawing and shares the page setup.
    CKvLayout copy = sheet.copyLayout();
    EXPECT_FALSE(copy.isValid());
    EXPECT_EQ(copy.getPlotSettings().get(), sheet.getPlotSettings().get());

    // Takes the list from four layouts back to three.
    list.remove(L"Renamed");
    EXPECT_EQ(list.size(), 3);

    // Unknown names, and names without an active document, give no layout and no page setup.
    CKvLayout ghost(L"Ghost", db.get());
    EXPECT_FALSE(ghost.isValid());
    EXPECT_EQ(kindOf(ghost), CKvPlotSettingsBase::kEmptyHandle);
    CKvLayout noDocument(L"Layout1");
    EXPECT_FALSE(noDocument.isValid());

    // From here a layout can be given by name alone, because the name is looked up in the active
    // document.
    KvKernelTest::setActiveDocument(db.get());
    EXPECT_TRUE(CKvLayout(L"Layout1").isValid());
    EXPECT_TRUE(CKvLayout::active().isModel());
    EXPECT_TRUE(CKvLayout::modelSpace(db.get()).isModel());
    // An id that is no layout gets a print-dialog page setup of its own.
    CKvLayout block(db->getModelSpaceId());
    EXPECT_EQ(kindOf(block), CKvPlotSettingsBase::kPrintSettings);
}

TEST_F(LayoutTest, TheRecordedConfigurationIsThePageSetupElseTheLayoutsOwn)
{
    // With no configuration recorded, the page setup is the one stored in the layout itself.
    CKvLayout unmapped(layout1);
    EXPECT_EQ(kindOf(unmapped), CKvPlotSettingsBase::kDrawing);

    manager->SetLayoutPlotSettingName(layout1, L"Paper A", false);
    // A new CKvLayout is built after each change of the recorded name; the test says nothing about
    // objects built earlier.
    CKvLayout layout(layout1);
    EXPECT_EQ(kindOf(layout), CKvPlotSettingsBase::kConfigurationFile);
    EXPECT_EQ(layout.getPlotSettings().database(), db.get());
    // The layout works on the configuration itself, and so do its copies.
    CKvLayout copy = layout;
    // One write through the copy has to show up in both the configuration and the first layout,
    // which proves that no step copied the values.
    ASSERT_TRUE(copy.getPlotSettings().setCurrentStylesheet(L"a.ctb"));
    EXPECT_EQ(paperA.currentStylesheet(), CKvString(L"a.ctb"));
    EXPECT_EQ(layout.getPlotSettings().currentStylesheet(), CKvString(L"a.ctb"));

    // No configuration is called Gone, so the recorded name leads nowhere and the layout falls
    // back to its own page setup.
    manager->SetLayoutPlotSettingName(layout1, L"Gone", false);
    CKvLayout stale(layout1);
    EXPECT_EQ(kindOf(stale), CKvPlotSettingsBase::kDrawing);
}

TEST_F(LayoutTest, LayoutsAreMappedByNameOrByGuidThroughTheManager)
{
    for (const bool byName : {true, false})
    {
        SCOPED_TRACE(byName ? "by name" : "by GUID");
        manager->SetSheetNameToConfigMappingEnabled(byName);
        // Drops the entry of the previous pass, whose key was made the other way.
        manager->ClearLayoutPlotSettingName();
        CKvLayout layout(layout1);
        ASSERT_TRUE(layout.setPlotSettings(L"Paper A"));
        // In the pass by name the key has to move from Layout1 to Renamed. In the pass by GUID the
        // name stays Layout1 and the entry is expected under the GUID.
        const CKvString newName = byName ? L"Renamed" : L"Layout1";
        layout.setName(newName);
        // The renamed layout keeps its configuration: under its new name, or its GUID.
        EXPECT_EQ(manager->GetLayoutPlotSettingName(newName, db.get()), CKvString(L"Paper A"));
        CKvLayout again(layout1);
        EXPECT_EQ(kindOf(again), CKvPlotSettingsBase::kConfigurationFile);
        const CKvString key = byName ? newName : manager->GetGUIDFromLayout(layout1, false, false);
        CKvPlotSettingsManager::LayoutOverrides all;
        manager->GetAllLayoutOverrides(all);
        EXPECT_NE(std::find(all.begin(), all.end(), std::make_pair(key, CKvString(L"Paper A"))), all.end());
        // Gives the second pass a layout called Layout1 again.
        if (byName)
            layout.setName(L"Layout1");
    }
}

TEST_F(LayoutTest, SetPlotSettingsTakesAConfigurationOfTheLayoutsSpaceOrItsOwnPageSetup)
{
    CKvLayout layout(layout1);
    // A model-space configuration is refused for a paper-space layout just like an unknown name,
    // and a refused call leaves neither a changed page setup nor a recorded name.
    EXPECT_FALSE(layout.setPlotSettings(L"Model A"));
    EXPECT_FALSE(layout.setPlotSettings(L"No such"));
    EXPECT_EQ(kindOf(layout), CKvPlotSettingsBase::kDrawing);
    EXPECT_FALSE(manager->HasLayoutPlotSettingName(layout1));

    // The lookup ignores case and finds Paper A, but the manager records the name as it was
    // passed, in lower case.
    ASSERT_TRUE(layout.setPlotSettings(L"paper a"));
    EXPECT_EQ(kindOf(layout), CKvPlotSettingsBase::kConfigurationFile);
    EXPECT_EQ(layout.getPlotSettings().name(), CKvString(L"Paper A"));
    EXPECT_EQ(manager->GetLayoutPlotSettingName(layout1), CKvString(L"paper a"));

    ASSERT_TRUE(layout.setPlotSettings(L""));
    EXPECT_EQ(kindOf(layout), CKvPlotSettingsBase::kDrawing);
    // Choosing the layout's own page setup keeps an entry with an empty name. That differs from
    // the refused calls above, after which there was no entry at all.
    EXPECT_TRUE(manager->HasLayoutPlotSettingName(layout1));
    EXPECT_TRUE(manager->GetLayoutPlotSettingName(layout1).isEmpty());
}

TEST_F(LayoutTest, ActivateMakesTheLayoutCurrentAfterTheHostFixedItsViewport)
{
    KvCommandsTest::clearFixEmptyLayoutCalls();
    CKvLayout layout(layout1);
    layout.activate();
    EXPECT_EQ(db->currentLayoutId(), layout1);
    const std::vector<KvCommandsTest::FixEmptyLayoutCall> calls = KvCommandsTest::fixEmptyLayoutCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].layoutName, CKvString(L"Layout1"));
    EXPECT_EQ(calls[0].database, db.get());
    EXPECT_FALSE(calls[0].create);
    EXPECT_FALSE(calls[0].createdAsked);
    // The id is that of the model-space block and not of a layout, so there is no viewport to
    // return.
    EXPECT_TRUE(CKvLayout(db->getModelSpaceId()).validateViewport().isNull());
}

TEST_F(LayoutTest, PaperViewportsAreCentredOnThePaperAndActivateZoomsTheOverallOne)
{
    CKvLayout layout(layout1);
    ASSERT_TRUE(layout.getPlotSettings().setPaperSize(420, 297));
    // With zero margins the expected centre is half the paper: 420 / 2 = 210 and 297 / 2 = 148.5.
    ASSERT_TRUE(layout.getPlotSettings().setMargins(0, 0, 0, 0));
    OdDbObjectId second;
    {
        OdDbLayoutPtr opened = layout1.safeOpenObject(OdDb::kForWrite);
        // Passing false makes two viewports and returns the id of the second; passing true, as
        // further down, makes one and returns a null id.
        second = layout.createPaperViewports(opened.get(), false);
    }
    const OdDbObjectIdArray made = layout.viewports();
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(second, made[1]);
    EXPECT_EQ(layout.overallViewport(), made[0]);
    struct Expected
    {
        double width, height;
    };
    // The overall viewport is 1.2 times the paper (420 * 1.2 = 504, 297 * 1.2 = 356.4), the second
    // one 0.8 times (336 and 237.6).
    const Expected expected[] = {{504.0, 356.4}, {336.0, 237.6}};
    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        OdDbViewportPtr viewport = made[i].safeOpenObject();
        EXPECT_EQ(viewport->centerPoint(), OdGePoint3d(210.0, 148.5, 0.0));
        EXPECT_EQ(viewport->viewCenter(), OdGePoint2d(210.0, 148.5));
        EXPECT_NEAR(viewport->width(), expected[i].width, 1e-9);
        EXPECT_NEAR(viewport->height(), expected[i].height, 1e-9);
        EXPECT_NEAR(viewport->viewHeight(), expected[i].height, 1e-9);
    }

    OdTestSupport::clearZoomCalls();
    layout.activate();
    const std::vector<OdTestSupport::ZoomCall> zooms = OdTestSupport::zoomCalls();
    ASSERT_EQ(zooms.size(), 1u);
    EXPECT_EQ(zooms[0].viewport, made[0]);
    // Only the overall viewport is zoomed, although the layout has two.
    EXPECT_EQ(zooms[0].factor, 1.02);

    // One viewport and no answer; nothing for a layout whose block belongs to another one.
    CKvLayout sheet = CKvLayout::all(db.get()).append(L"Sheet");
    {
        OdDbLayoutPtr opened = sheet.id().safeOpenObject(OdDb::kForWrite);
        EXPECT_TRUE(sheet.createPaperViewports(opened.get(), true).isNull());
    }
    EXPECT_EQ(sheet.viewports().size(), 1u);
    const OdDbObjectId sheetBlock = OdDbLayoutPtr(sheet.id().safeOpenObject())->getBlockTableRecordId();
    CKvLayout stranger = CKvLayout::all(db.get()).append(L"Stranger");
    {
        OdDbLayoutPtr opened = stranger.id().safeOpenObject(OdDb::kForWrite);
        // Points Stranger at the block that Sheet owns. The call must then add nothing, so Sheet
        // still has its single viewport.
        opened->setBlockTableRecordId(sheetBlock);
        EXPECT_TRUE(stranger.createPaperViewports(opened.get(), false).isNull());
    }
    EXPECT_EQ(sheet.viewports().size(), 1u);
    OdDbLayoutPtr readOnly = sheet.id().safeOpenObject();
    // Viewports can only be made through a layout opened for writing.
    EXPECT_THROW(sheet.createPaperViewports(readOnly.get(), true), OdError);
}

TEST_F(LayoutTest, LayoutSettingsFillAnSdkObjectWithTheLayoutsPageSetupWithoutTheValidator)
{
    ASSERT_TRUE(paperA.setCurrentStylesheet(L"a.ctb"));
    manager->SetLayoutPlotSettingName(layout1, L"Paper A", false);
    OdDbPlotSettingsPtr target = OdDbPlotSettings::createObject();
    // Forgets the calls made during preparation, so that the empty list at the end speaks for the
    // fill alone.
    OdTestSupport::clearValidatorCalls(validator);
    OdDbObjectId id = layout1;
    CKvLayout_layoutSettings(&id, target.get());
    EXPECT_EQ(CKvString(target->getCurrentStyleSheet()), CKvString(L"a.ctb"));
    EXPECT_EQ(CKvString(target->getCanonicalMediaName()), paperA.systemPaperName());
    EXPECT_TRUE(calledOps().empty());
}

TEST_F(LayoutTest, PlotStyleWrappersWorkOnTheLayoutsPageSetup)
{
    // Without a page setup behind it the wrapper ignores writes and answers false and an empty
    // name.
    CKvPlotSettingWrapperImpl none(nullptr);
    none.SetDisplayPrintStyles(true);
    none.SetPrintStyleTable(L"a.ctb");
    EXPECT_FALSE(none.DisplayPrintStyles());
    EXPECT_TRUE(none.GetPrintStyleTable().isEmpty());
    EXPECT_EQ(manager->CreatePlotSettingWrapper(nullptr), nullptr);

    manager->SetLayoutPlotSettingName(layout1, L"Paper A", false);
    // Opening for reading is enough although values are set below, because they land in Paper A.
    OdDbLayoutPtr layout = layout1.safeOpenObject();
    CKvPlotSettingWrapperPtr first = manager->CreatePlotSettingWrapper(layout.get());
    CKvPlotSettingWrapperPtr second = manager->CreatePlotSettingWrapper(layout.get());
    ASSERT_NE(first, nullptr);
    first->SetPrintStyleTable(L"b.ctb");
    // Negating the current value makes sure the write changes something; the second wrapper must
    // then agree with Paper A, so neither wrapper keeps values of its own.
    first->SetDisplayPrintStyles(!second->DisplayPrintStyles());
    EXPECT_EQ(second->GetPrintStyleTable(), CKvString(L"b.ctb"));
    EXPECT_EQ(second->DisplayPrintStyles(), paperA.displayPrintStyles());
    EXPECT_EQ(paperA.currentStylesheet(), CKvString(L"b.ctb"));
}
} // namespace
