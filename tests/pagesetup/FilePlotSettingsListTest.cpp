/*
 * Tests the list of file-based configurations through its index, config.map, in a temporary
 * folder. A test puts files there, starts the manager, changes the list or a configuration, and
 * then saves or restarts. It then checks the written XML by XPath and reads the settings back
 * through the list. The fixture's manager is the shared state, so handles to configurations are
 * dropped before a restart that has to write them out.
 */
#include "KvFilePlotSettings.h"
#include "KvFilePlotSettingsList.h"

#include "PageSetupFixture.h"

#include <QFileInfo>

namespace
{
using KvPageSetupTest::ConfigFolderTest;

class FilePlotSettingsListTest : public ConfigFolderTest
{
protected:
    // Asks the manager on every call instead of keeping a pointer, because several tests restart
    // the manager halfway through.
    CKvFilePlotSettingsList* list() { return manager->fileList(); }

    CKvPlotSettingsManager::LayoutOverrides overrides()
    {
        CKvPlotSettingsManager::LayoutOverrides all;
        manager->GetAllLayoutOverrides(all);
        return all;
    }

    static std::string text(const CKvString& value) { return value.toUtf8(); }
};

TEST_F(FilePlotSettingsListTest, ReadsTheFixtureIndexSilentlyWithEntriesInOtherFolders)
{
    copyFixture("config.map");
    copyFixture("full.cfg");
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    // Five copies here against three in full.cfg, so the numbers below show which file each entry
    // was read from.
    writeFile("sub/inside-a-subfolder.cfg",
              "<PrintConfiguration><Options NumberOfCopies=\"5\"/></PrintConfiguration>");
    startManager();

    ASSERT_EQ(list()->size(), 2); // missing.cfg, ../outside.cfg and /etc/outside.cfg are dropped silently
    CKvPlotSettings full;
    // The upper-case lookup finds full.cfg: case does not count when looking up a name.
    ASSERT_TRUE(list()->with(L"FULL", full));
    EXPECT_EQ(full.referencedStorageType(), CKvPlotSettingsBase::kConfigurationFile);
    EXPECT_EQ(full.numberOfCopies(), 3);
    CKvPlotSettings sub;
    // The lookup name is the bare file name; the subfolder is not part of it.
    ASSERT_TRUE(list()->with(L"inside-a-subfolder", sub));
    EXPECT_EQ(sub.numberOfCopies(), 5);
    EXPECT_FALSE(manager->IsSheetNameToConfigMappingEnabled());
    const CKvPlotSettingsManager::LayoutOverrides expected{
        {L"Layout1", L"a.b"}, {L"{0b6e4f1c-2d3a-4c5b-9e8f-7a6b5c4d3e2f}", L"full"}};
    EXPECT_EQ(overrides(), expected);
    // Reading must not count as a change. Otherwise the next save would rewrite the index without
    // the dropped entries, although the user changed nothing.
    EXPECT_FALSE(list()->isModified());
    EXPECT_TRUE(messageTexts().empty());
}

TEST_F(FilePlotSettingsListTest, AConfigurationInAnotherFolderIsReadAndWrittenWhereTheIndexNamesIt)
{
    // A second temporary folder, so that the index has to name the file by an absolute path
    // outside its own folder.
    QTemporaryDir shared;
    const QString elsewhere = QDir(shared.path()).filePath("Shared.cfg");
    {
        // The inner scope closes the file, which flushes its content before the manager reads it.
        QFile file(elsewhere);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<PrintConfiguration><Options NumberOfCopies=\"2\"/></PrintConfiguration>");
    }
    writeFile("config.map", "<PrintSettings><Configs><Config Name=\"" + elsewhere.toUtf8() +
                                "\"/></Configs></PrintSettings>");
    startManager();
    CKvPlotSettings config;
    ASSERT_TRUE(list()->with(L"Shared", config));
    config.setNumberOfCopies(7);
    // Gives the rewritten index one entry of each kind: Shared keeps its absolute path, Local is
    // named relative to the folder.
    list()->append(L"Local");
    // Lets go of the handle, so the test does not keep the configuration alive across the restart
    // that has to write the seven copies.
    config = CKvPlotSettings();
    restartManager();

    EXPECT_TRUE(messageTexts().empty());
    EXPECT_EQ(xpath(elsewhere, "/PrintConfiguration/Options/@NumberOfCopies"), "7");
    EXPECT_FALSE(QFileInfo::exists(path("Shared.cfg")));
    EXPECT_EQ(xpath(path("config.map"), "/PrintSettings/Configs/Config[1]/@Name"), elsewhere.toStdString());
    EXPECT_EQ(xpath(path("config.map"), "/PrintSettings/Configs/Config[2]/@Name"), "Local.cfg");
    ASSERT_TRUE(list()->with(L"Shared", config));
    EXPECT_EQ(config.numberOfCopies(), 7);
}

TEST_F(FilePlotSettingsListTest, AnIndexIsWrittenAtOnceAndWithEveryPartAfterChanges)
{
    startManager();
    // Called for its effect: once it returns there is an index, although the folder had none and
    // Save() was not called.
    list();
    ASSERT_TRUE(wellFormed(path("config.map")));
    EXPECT_TRUE(readFile("config.map").startsWith("<PrintSettings>\n    <NameMapping State=\"1\"/>"));
    EXPECT_EQ(xpath(path("config.map"), "count(//Config)"), "0");

    CKvPlotSettings created = list()->append(L"Plan");
    manager->SetLayoutPlotSettingName(L"Sheet 1", OdDbDatabase::createObject().get(), L"Plan", false);
    CKvPlotSettingsManager::LayoutOverrides pairs{{L"Sheet 1", L"Plan"}, {L"Sheet 2", L""}};
    // Sheet 1 already got its pair from the call before. Setting it again must replace that pair,
    // not add a second Mapping for the same sheet.
    manager->SetAllLayoutOverrides(pairs);
    manager->SetSheetNameToConfigMappingEnabled(false);
    EXPECT_TRUE(list()->isModified());
    manager->Save();
    EXPECT_FALSE(list()->isModified());

    const QString index = path("config.map");
    ASSERT_TRUE(wellFormed(index));
    EXPECT_EQ(xpath(index, "/PrintSettings/NameMapping/@State"), "0");
    EXPECT_EQ(xpath(index, "/PrintSettings/Configs/Config[1]/@Name"), "Plan.cfg");
    EXPECT_EQ(xpath(index, "count(//Mapping)"), "1"); // an empty configuration name is left out
    EXPECT_EQ(xpath(index, "/PrintSettings/Map/Mapping/@Sheet"), "Sheet 1");
    EXPECT_EQ(xpath(index, "/PrintSettings/Map/Mapping/@Config"), "Plan");
}

TEST_F(FilePlotSettingsListTest, ARenamedConfigurationIsFoundAgainAfterARestart)
{
    startManager();
    list()->append(L"Before").setNumberOfCopies(4);
    restartManager();
    CKvPlotSettings before;
    ASSERT_TRUE(list()->with(L"Before", before));
    // The rename goes through the handle alone, without a call to modified() on the list, yet the
    // index must name the new file after the restart.
    before.setName(L"After");
    before = CKvPlotSettings();
    restartManager();

    EXPECT_EQ(xpath(path("config.map"), "/PrintSettings/Configs/Config/@Name"), "After.cfg");
    EXPECT_FALSE(QFileInfo::exists(path("Before.cfg")));
    CKvPlotSettings after;
    ASSERT_TRUE(list()->with(L"After", after));
    EXPECT_TRUE(after.isValid());
    EXPECT_EQ(after.numberOfCopies(), 4);
    EXPECT_FALSE(list()->with(L"Before", before));
}

TEST_F(FilePlotSettingsListTest, AStoredMappingWithAnEmptySheetNameIsWrittenBackAsItIs)
{
    writeFile("config.map", "<PrintSettings><Map><Mapping Sheet=\"\" Config=\"X.cfg\"/>"
                            "<Mapping Sheet=\"A\" Config=\"Y\"/></Map></PrintSettings>");
    startManager();
    // The ending is cut off on reading: "X.cfg" becomes X, while Y, stored without one, stays as
    // it is.
    const CKvPlotSettingsManager::LayoutOverrides expected{{L"", L"X"}, {L"A", L"Y"}};
    EXPECT_EQ(overrides(), expected);
    // Forces the index to be written. If the file were left alone, it would still hold "X.cfg" and
    // the check for "X" below would fail.
    list()->modified();
    restartManager();
    EXPECT_EQ(xpath(path("config.map"), "count(//Mapping)"), "2");
    EXPECT_EQ(xpath(path("config.map"), "/PrintSettings/Map/Mapping[1]/@Sheet"), "");
    EXPECT_EQ(xpath(path("config.map"), "/PrintSettings/Map/Mapping[1]/@Config"), "X");
    EXPECT_EQ(overrides(), expected);
}

TEST_F(FilePlotSettingsListTest, AnEntryThatDoesNotReadKeepsItsText)
{
    // Well-formed XML with the wrong root element: it parses but is no configuration. The entry
    // still counts in the list and causes one message.
    writeFile("broken.cfg", "<Other/>");
    writeFile("config.map",
              "<PrintSettings><Configs><Config Name=\"broken.cfg\"/></Configs></PrintSettings>");
    startManager();
    ASSERT_EQ(list()->size(), 1);
    EXPECT_EQ(messageTexts().size(), 1u);
    // Makes the list differ from its file, so that Save() really rewrites the index and the old
    // text does not pass the check by itself.
    list()->append(L"Fresh");
    manager->Save();
    EXPECT_EQ(xpath(path("config.map"), "/PrintSettings/Configs/Config[1]/@Name"), "broken.cfg");
    EXPECT_EQ(readFile("broken.cfg"), QByteArray("<Other/>"));
}

TEST_F(FilePlotSettingsListTest, AShutDownThatCannotWriteShowsNoMessage)
{
    startManager();
    list()->append(L"Changed").setNumberOfCopies(2);
    // Puts Changed.cfg on disk, so that the later rename concerns a configuration that already has
    // a file.
    restartManager();
    CKvPlotSettings config;
    ASSERT_TRUE(list()->with(L"Changed", config));
    config.setNumberOfCopies(3);
    config.setName(L"Renamed");
    config = CKvPlotSettings();
    // Now both the configuration and the index have something to write, so stopping the manager
    // runs into both failures and each must leave its own log line.
    list()->modified();

    // The folder turns into a plain file: nothing can be written into it.
    ASSERT_TRUE(QDir(dir.path()).removeRecursively());
    QFile plain(dir.path());
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    KvKernelTest::clearMessages();
    KvKernelTest::clearLog();
    stopManager();
    EXPECT_TRUE(KvKernelTest::messages().empty());
    EXPECT_FALSE(logTexts(L"CKvFilePlotSettingsList::save").empty());
    EXPECT_FALSE(logTexts(L"CKvFilePlotSettings::save").empty());
    QFile::remove(dir.path());
}

TEST_F(FilePlotSettingsListTest, RemoveTakesOutTheEntryFoundInAnyCase)
{
    startManager();
    // The handle outlives the removal from the list, which lets the test look at the
    // configuration's state afterwards.
    CKvPlotSettings alpha = list()->append(L"Alpha");
    EXPECT_EQ(list()->append(L"ALPHA").get(), alpha.get()); // the same, in any case
    list()->remove(L"ALPHA");
    EXPECT_EQ(list()->size(), 0);
    EXPECT_FALSE(CKvFilePlotSettings::from(alpha)->isValid()); // writes nothing when it goes
    manager->Save();
    EXPECT_EQ(xpath(path("config.map"), "count(//Config)"), "0");
}

TEST_F(FilePlotSettingsListTest, NamesThatLeaveTheFolderAreNotAppended)
{
    startManager();
    // A refused name still returns a configuration, but an invalid one that is not put in the
    // list, so callers have to check isValid().
    EXPECT_FALSE(list()->append(L"../Escape").isValid());
    EXPECT_EQ(list()->size(), 0);
    EXPECT_EQ(messageTexts().size(), 1u);
}

TEST_F(FilePlotSettingsListTest, AFailedIndexWriteStaysModifiedAndIsLoggedWithoutAMessage)
{
    startManager(); // the list reads the switch and overrides through the installed manager
    writeFile("plain", "a file, not a folder");
    // The parent of this path is a plain file, so the write fails whatever rights the test runs
    // with.
    CKvFilePlotSettingsList failing(CKvString(path("plain/config.map")));
    failing.modified();
    KvKernelTest::clearMessages();
    KvKernelTest::clearLog();
    failing.save();
    EXPECT_TRUE(failing.isModified());
    const std::vector<CKvString> logged = logTexts(L"CKvFilePlotSettingsList::save");
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find(L"plain/config.map"), -1);
    // The log was not cleared in between, so two lines in total mean one for each attempt.
    failing.save(); // tried again
    EXPECT_EQ(logTexts(L"CKvFilePlotSettingsList::save").size(), 2u);
    failing.clear();
    EXPECT_TRUE(KvKernelTest::messages().empty());
}
} // namespace
