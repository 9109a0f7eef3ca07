/*
 * Checks how the manager records which named page setup a layout uses, and how named
 * configurations are found and attached to a drawing. In name mode the key is the layout's name
 * and the drawing stays untouched; in GUID mode the key is a GUID kept in a record of the layout's
 * extension dictionary. The helpers read that record straight from the drawing, so a test can
 * compare what the manager answers with what it has written. Most tests set an entry, then compare
 * the whole map of overrides.
 */
#include "KvFilePlotSettings.h"
#include "KvFilePlotSettingsList.h"
#include "KvPlotSettings.h"
#include "KvPlotSettingsList.h"

#include "PageSetupFixture.h"

#include "DbDatabase.h"
#include "DbDictionary.h"
#include "DbLayout.h"
#include "DbXrecord.h"
#include "ResBuf.h"

#include <QRegularExpression>

namespace
{
using KvPageSetupTest::ConfigFolderTest;

class PlotSettingsManagerTest : public ConfigFolderTest
{
protected:
    // The drawing and its Layout1 exist before the manager starts. TearDown goes the other way and
    // stops the manager while the drawing is still there.
    void SetUp() override
    {
        ConfigFolderTest::SetUp();
        db = OdDbDatabase::createObject();
        layout = db->findLayoutNamed(L"Layout1");
        startManager();
    }

    void TearDown() override
    {
        stopManager();
        db.release();
        ConfigFolderTest::TearDown();
    }

    // With mapping by sheet name switched off, the manager identifies layouts by GUID.
    void useGuids() { manager->SetSheetNameToConfigMappingEnabled(false); }

    // Gives a null id when the layout has no extension dictionary, so a test can ask whether
    // anything was written. It only reads and never creates the dictionary itself.
    OdDbObjectId guidRecord() const
    {
        OdDbLayoutPtr opened = layout.safeOpenObject();
        if (opened->extensionDictionary().isNull())
            return OdDbObjectId::kNull;
        OdDbDictionaryPtr dictionary = opened->extensionDictionary().safeOpenObject();
        return dictionary->getAt(L"KV_LAYOUT_GUID");
    }

    // Needs a record whose first buffer holds a string, so call it only after the manager has
    // stored a GUID.
    CKvString storedGuid() const
    {
        OdDbXrecordPtr record = guidRecord().safeOpenObject();
        return CKvString(record->rbChain()->getString());
    }

    CKvPlotSettingsManager::LayoutOverrides overrides()
    {
        CKvPlotSettingsManager::LayoutOverrides all;
        manager->GetAllLayoutOverrides(all);
        return all;
    }

    OdDbDatabasePtr db;
    OdDbObjectId layout;
};

TEST_F(PlotSettingsManagerTest, ByLayoutNameNothingIsWrittenToTheDrawing)
{
    EXPECT_TRUE(manager->IsSheetNameToConfigMappingEnabled());
    manager->SetLayoutPlotSettingName(layout, L"N", false);
    EXPECT_EQ(manager->GetLayoutPlotSettingName(L"Layout1", db), CKvString(L"N"));
    EXPECT_TRUE(manager->HasLayoutPlotSettingName(layout));
    EXPECT_TRUE(guidRecord().isNull());
    // The entry lives with the configuration file list and not in the drawing, so it is the list
    // that becomes modified.
    EXPECT_TRUE(manager->fileList()->isModified());

    // A layout the drawing does not have is recorded by its name only.
    manager->SetLayoutPlotSettingName(L"Ghost", db, L"G", false);
    const CKvPlotSettingsManager::LayoutOverrides expected{{L"Ghost", L"G"}, {L"Layout1", L"N"}};
    EXPECT_EQ(overrides(), expected);
    manager->RemoveLayoutPlotSettingName(L"Ghost", db);
    EXPECT_FALSE(manager->HasLayoutPlotSettingName(L"Ghost", db));
}

TEST_F(PlotSettingsManagerTest, AnIdThatIsNoLayoutStoresNothingButStoredEntriesStay)
{
    manager->SetLayoutPlotSettingName(OdDbObjectId::kNull, L"N", false);
    manager->SetLayoutPlotSettingName(db->getModelSpaceId(), L"N", false); // a block, no layout
    // In GUID mode a layout the drawing lacks has nowhere to keep a GUID, so Ghost is dropped here
    // although name mode would record it.
    useGuids();
    manager->SetLayoutPlotSettingName(L"Ghost", db, L"N", false);
    EXPECT_TRUE(overrides().empty());
    EXPECT_FALSE(manager->HasLayoutPlotSettingName(OdDbObjectId::kNull));
    // Stored entries come back as they were, the one under the empty key too.
    CKvPlotSettingsManager::LayoutOverrides pairs{{L"", L"X"}, {L"Sheet", L"Y"}};
    // Replacing the whole map skips the check for a layout: neither an empty key nor an unknown
    // one is filtered out.
    manager->SetAllLayoutOverrides(pairs);
    EXPECT_EQ(overrides(), pairs);
}

TEST_F(PlotSettingsManagerTest, ByGuidTheLayoutGetsAGuidOnlyWhenOneIsRecorded)
{
    useGuids();
    EXPECT_TRUE(manager->GetLayoutPlotSettingName(layout).isEmpty());
    EXPECT_FALSE(manager->HasLayoutPlotSettingName(layout));
    OdDbLayoutPtr opened = layout.safeOpenObject();
    EXPECT_TRUE(opened->extensionDictionary().isNull()); // a look-up writes nothing
    // The layout is let go before the manager has to open it for writing to add the extension
    // dictionary.
    opened.release();

    manager->SetLayoutPlotSettingName(layout, L"N", false);
    const CKvString guid = storedGuid();
    // The GUID is lower-case hexadecimal in braces, grouped 8-4-4-4-12; the repeated part of the
    // pattern covers the three middle groups.
    EXPECT_TRUE(QRegularExpression("^\\{[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}\\}$")
                    .match(guid.toQString())
                    .hasMatch())
        << guid;
    EXPECT_EQ(manager->GetLayoutPlotSettingName(layout), CKvString(L"N"));
    EXPECT_EQ(manager->GetLayoutPlotSettingName(L"Layout1", db), CKvString(L"N"));
    EXPECT_EQ(overrides(), (CKvPlotSettingsManager::LayoutOverrides{{guid, L"N"}}));

    // A new GUID takes the entry along.
    manager->SetLayoutPlotSettingName(layout, L"N2", true);
    const CKvString renewed = storedGuid();
    EXPECT_NE(renewed, guid);
    EXPECT_EQ(overrides(), (CKvPlotSettingsManager::LayoutOverrides{{renewed, L"N2"}}));
}

TEST_F(PlotSettingsManagerTest, ALookUpNeverRepairsARecordWithoutAGuid)
{
    useGuids();
    manager->SetLayoutPlotSettingName(layout, L"N", false);
    {
        OdDbXrecordPtr record = guidRecord().safeOpenObject(OdDb::kForWrite);
        // Replaces the GUID string with a single 16-bit integer, so the record exists but holds no
        // GUID.
        record->setFromRbChain(OdResBuf::newRb(70, static_cast<OdInt16>(1)));
    }
    // Resetting the counters after the test's own write leaves only the look-ups below to be
    // counted. Zero writes and a surviving 70 show that they did not touch the record.
    OdTestSupport::resetOpenCounts();
    EXPECT_TRUE(manager->GetLayoutPlotSettingName(layout).isEmpty());
    EXPECT_FALSE(manager->HasLayoutPlotSettingName(layout));
    EXPECT_EQ(OdTestSupport::openCounts(guidRecord()).writes, 0);
    OdDbXrecordPtr record = guidRecord().safeOpenObject();
    EXPECT_EQ(record->rbChain()->restype(), 70);
}

TEST_F(PlotSettingsManagerTest, ComposeOnSaveKeepsTheOldGuidBesideTheNew)
{
    useGuids();
    manager->SetLayoutPlotSettingName(layout, L"N", false);
    const CKvString old = storedGuid();
    // Composing gives the layout a new GUID and copies the entry to it without removing the old
    // key, so both keys lead to N. This differs from renewing through SetLayoutPlotSettingName,
    // which moves the entry.
    manager->ComposeOnSave(db);
    const CKvString renewed = storedGuid();
    EXPECT_NE(renewed, old);
    const CKvPlotSettingsManager::LayoutOverrides all = overrides();
    ASSERT_EQ(all.size(), 2u);
    for (const auto& entry : all)
        EXPECT_EQ(entry.second, CKvString(L"N"));

    // In name mode nothing changes.
    manager->SetSheetNameToConfigMappingEnabled(true);
    // Saving first clears the modified flag, so the last check speaks for ComposeOnSave alone.
    manager->Save();
    manager->ComposeOnSave(db);
    EXPECT_EQ(storedGuid(), renewed);
    EXPECT_FALSE(manager->fileList()->isModified());
}

TEST_F(PlotSettingsManagerTest, RenamesAndReplacementsOfTheWholeMap)
{
    // A key that occurs twice keeps its last value: b goes from M to O, and the repeated a
    // collapses into one entry. Renaming N to R then changes a and c and leaves b alone.
    CKvPlotSettingsManager::LayoutOverrides pairs{{L"a", L"N"}, {L"b", L"M"}, {L"a", L"N"}, {L"c", L"N"}, {L"b", L"O"}};
    manager->SetAllLayoutOverrides(pairs);
    manager->ConfigurationRenamed(L"N", L"R");
    const CKvPlotSettingsManager::LayoutOverrides expected{{L"a", L"R"}, {L"b", L"O"}, {L"c", L"R"}};
    EXPECT_EQ(overrides(), expected);

    // The map and the switch come back from config.map.
    manager->SetSheetNameToConfigMappingEnabled(false);
    // Update has to run before the restart, so that the new manager has the changes to read.
    manager->Update();
    restartManager();
    EXPECT_EQ(overrides(), expected);
    EXPECT_FALSE(manager->IsSheetNameToConfigMappingEnabled());
}

TEST_F(PlotSettingsManagerTest, TheCopySwitchIsTheHostsUntilAReset)
{
    EXPECT_TRUE(manager->IsCopyPlotSettingsEnabled());
    manager->SetCopyPlotSettingsEnabled(false);
    EXPECT_FALSE(manager->IsCopyPlotSettingsEnabled());
    // The reset of the plot settings puts this switch back to enabled, so a host that wants it off
    // must set it again afterwards.
    CKvPlotSettingsBase::resetPlotSettings();
    EXPECT_TRUE(manager->IsCopyPlotSettingsEnabled());
}

TEST_F(PlotSettingsManagerTest, NamedConfigurationsAreFoundAndListedBySpace)
{
    CKvPlotSettings model = manager->fileList()->append(L"Model A");
    // The handle shares the listed object, so changing the space after append still decides under
    // which space the configuration is offered.
    model.setModel(true);
    CKvPlotSettings paper = manager->fileList()->append(L"Paper B");

    CKvPlotSettings found = CKvPlotSettingsBase_fromSettings(L"model a");
    EXPECT_EQ(found.get(), model.get());
    EXPECT_FALSE(CKvPlotSettingsBase_fromSettings(L"Missing").isValid());

    CKvPlotSettingsImpl page;
    EXPECT_TRUE(page.availablePlotSettingNames().empty()); // no drawing
    // Asking for names through a page setup with a drawing also attaches the configurations to
    // that drawing, including those of the other space that are not returned.
    page.setDatabase(db);
    page.setModel(true);
    EXPECT_EQ(page.availablePlotSettingNames(), std::vector<CKvString>{L"Model A"});
    EXPECT_EQ(paper.database(), db.get()); // every configuration joins the drawing

    OdDbDatabasePtr other = OdDbDatabase::createObject();
    EXPECT_EQ(CKvPlotSettingsBase::allPlotSettings(other).size(), 2);
    EXPECT_EQ(model.database(), db.get()); // the argument changes nothing
    paper.setDatabase(other);
    // Only configurations attached to the dying drawing are detached. The model one loses its
    // pointer, while the paper one, moved to the other drawing just before, keeps it.
    manager->OnDatabaseToBeDestroyed(db);
    EXPECT_EQ(model.database(), nullptr);
    EXPECT_EQ(paper.database(), other.get());
    // The configuration outlives this test's local drawing in the manager's list, so it is
    // detached by hand before that drawing is released.
    paper.setDatabase(nullptr);
    page.setDatabase(nullptr);
}
} // namespace
