/*
 * Runs the plot module's start-up and shut-down against a scripted host and checks what each
 * leaves behind: the order of the steps, the global objects, the files written and the
 * entity-preview worker pools. Each test gets a fresh host and configuration folder from the
 * fixture, then calls CKvPlotMain::init() and uninit() in pairs, often twice, because a second
 * start-up in one process must find nothing left of the first. The managers, reactors, class
 * descriptors and pools are global to the process, so a test that skips its uninit() would hand
 * them on to the next one.
 */
#include "KvPlotMain.h"

#include "KvDbPlotSettingsValidatorPEImpl.h"
#include "KvEntityPreviewImpl.h"
#include "KvEntityPreviewImplFactory.h"
#include "KvExport.h"
#include "KvFilePlotSettingsList.h"
#include "KvPlObject.h"
#include "KvPlPlotConfig.h"
#include "KvPlPlotConfigInfo.h"
#include "KvPlPlotConfigMgrImp.h"
#include "KvPlPlotInfo.h"
#include "KvPlPlotInfoValidator.h"
#include "KvPlPlotPageInfo.h"
#include "KvPlPlotReactorMgr.h"
#include "KvPlotSettingsManagerImpl.h"
#include "KvPlotStateReactor.h"

#include "DbDatabase.h"
#include "DbPlotSettingsValidator.h"
#include "KvEntityPreview.h"
#include "KvExportHostTestSupport.h"
#include "KvKernelTestSupport.h"
#include "OdTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// Points the print-configuration folder at a temporary folder made anew for each test, so that one
// test's configurations and layout map are not seen by another.
class PlotMainTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KvKernelTest::resetHost();
        // A fatal failure here keeps the test body from running, so nothing is written to a folder
        // that could not be made.
        ASSERT_TRUE(folder.isValid());
        KvKernelTest::setFolder(KvKernelTest::Folder::PrintConfig, folder.path());
    }

    void TearDown() override
    {
        // A recorder is a local of the test body and is gone by now, so the journal must not call
        // it any more.
        OdTestSupport::stopJournal();
        KvKernelTest::resetHost();
    }

    // Gives a bare pointer, as the smart pointer from getX() ends with the statement: good for
    // comparing with g_pValidator or null, not for keeping.
    static OdRxObject* extensionFor(OdRxClass* protocol)
    {
        return OdDbPlotSettingsValidator::desc()->getX(protocol).get();
    }

    // Counts the entries equal to the current state reactor instead of asking whether there is
    // one, so a reactor registered twice shows as 2.
    static int stateReactorCount()
    {
        const std::vector<CKvPlPlotReactor*> reactors = GetPlotReactorMgrImp()->reactors();
        return static_cast<int>(std::count(reactors.begin(), reactors.end(), CKvPlotStateReactor::m_currentStateReactor));
    }

    // A file that is missing or cannot be opened reads as empty, so a contains() check on it fails
    // like any other.
    QByteArray readFile(const QString& name) const
    {
        QFile file(QDir(folder.path()).filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir folder;
};

// The platform calls of start-up and shut-down, with the library's own steps in between as
// seen at each call: the configuration manager, the export table and the plot-state reactor.
class StepRecorder
{
public:
    // The journal's callback holds this recorder's address, so the journal has to be stopped
    // before the recorder goes out of scope.
    void start()
    {
        OdTestSupport::startJournal([this](const std::string& entry) { note(entry); });
    }

    // Notes the changes of the library's state since the last call, then the entry.
    void note(const std::string& entry)
    {
        // Changes that fall between the same two entries are listed in the order of these three
        // calls, not in the order they happened. The start-up list has such a pair, the
        // configuration manager and the export table; at shut-down a clearProfileGroup entry lies
        // between them and shows their true order.
        noteChange(m_configManager, GetPlotConfigManager() != nullptr, "config manager");
        noteChange(m_exportTable, CKvExport::s_ExportData != nullptr, "export table");
        noteChange(m_plotState, CKvPlotStateReactor::m_bReactorAdded, "plot-state reactor");
        if (!entry.empty())
            steps.push_back(entry);
    }

    std::vector<std::string> steps;

private:
    void noteChange(bool& known, bool now, const std::string& what)
    {
        // A change is noted once, when the state differs from the last one seen: false to true
        // gives "config manager made", true to false "config manager gone", and no change adds
        // nothing.
        if (known != now)
            steps.push_back(what + (now ? " made" : " gone"));
        known = now;
    }

    // The flags start as false, so a recorder has to be made while the library is down; otherwise
    // its first note would report as made what was there already.
    bool m_configManager = false;
    bool m_exportTable = false;
    bool m_plotState = false;
};

TEST_F(PlotMainTest, InitAndUninitTakeTheirStepsInOrder)
{
    StepRecorder recorder;
    recorder.start();
    CKvPlotMain::init();
    // The empty entry adds no step of its own but picks up changes after the last platform call,
    // here "plot-state reactor made", which no journal entry follows.
    recorder.note("");
    const std::vector<std::string> started = recorder.steps;
    // Only the steps are cleared; the flags keep what start-up made, so that shut-down is noted as
    // the same things going.
    recorder.steps.clear();
    CKvPlotMain::uninit();
    recorder.note("");
    OdTestSupport::stopJournal();

    // The lists are compared whole, so an additional, missing or repeated call fails the test as
    // well as a swapped one; isPdfExportEnabled is expected exactly twice.
    const std::vector<std::string> expectedInit{
        "newOdRxClass CKvPlObject",
        "newOdRxClass CKvPlPlotConfig",
        "newOdRxClass CKvPlPlotConfigInfo",
        "newOdRxClass CKvPlPlotPageInfo",
        "newOdRxClass CKvPlPlotInfo",
        "newOdRxClass CKvPlPlotInfoValidator",
        "addX OdDbPlotSettingsValidator OdDbPlotSettingsValidatorPE",
        "addX OdDbPlotSettingsValidator OdDbPlotSettingsValidator2PE",
        "config manager made",
        "export table made",
        "isPdfExportEnabled",
        "isPdfExportEnabled",
        "newOdRxClass CKvEntityPreview",
        "newOdRxClass CKvEntityPreviewImpl",
        "addDocumentReactor",
        "AddFactory",
        "SetManager",
        "plot-state reactor made",
    };
    EXPECT_EQ(started, expectedInit);

    // Start-up backwards, with a derived class unregistered before its base, except that the
    // document reactor goes before the factory although it was also added before it.
    const std::vector<std::string> expectedUninit{
        "plot-state reactor gone",
        "SetManager null",
        "removeDocumentReactor",
        "RemoveFactory",
        "deleteOdRxClass CKvEntityPreviewImpl",
        "deleteOdRxClass CKvEntityPreview",
        // The export table goes before the configuration manager, which saves the None
        // plotter's papers while it goes.
        "export table gone",
        "clearProfileGroup plotters/None/papers",
        "config manager gone",
        "delX OdDbPlotSettingsValidator OdDbPlotSettingsValidator2PE",
        "delX OdDbPlotSettingsValidator OdDbPlotSettingsValidatorPE",
        "deleteOdRxClass CKvPlPlotInfoValidator",
        "deleteOdRxClass CKvPlPlotInfo",
        "deleteOdRxClass CKvPlPlotPageInfo",
        "deleteOdRxClass CKvPlPlotConfigInfo",
        "deleteOdRxClass CKvPlPlotConfig",
        "deleteOdRxClass CKvPlObject",
    };
    EXPECT_EQ(recorder.steps, expectedUninit);
}

TEST_F(PlotMainTest, EachRoundLeavesTheModuleRunningThenGoneWithoutLeftovers)
{
    // Taken once before the first round, so both rounds are measured against the state before any
    // start-up and a leak in either one shows.
    const long long allocationsBefore = OdTestSupport::liveAllocations();
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        CKvPlotMain::init();
        ASSERT_NE(GetPlotConfigManager(), nullptr);
        EXPECT_EQ(GetPlotConfigManager()->GetCurrentDevice(), GetPlotConfigManager()->nonePlotter());
        ASSERT_NE(g_pValidator, nullptr);
        // One object serves both protocols, so the two look-ups must give the same pointer.
        EXPECT_EQ(extensionFor(OdDbPlotSettingsValidatorPE::desc()), g_pValidator);
        EXPECT_EQ(extensionFor(OdDbPlotSettingsValidator2PE::desc()), g_pValidator);
        CKvPlotSettingsManager* manager = CKvPlotSettingsManager::GetManager();
        ASSERT_NE(manager, nullptr);
        EXPECT_EQ(CKvPlotSettingsManagerImpl::GetManager(), manager);
        EXPECT_EQ(stateReactorCount(), 1);
        EXPECT_EQ(KvKernelTest::documentReactors().size(), 1u);
        EXPECT_EQ(CKvEntityPreview::Factories().size(), 1u);
        EXPECT_NE(CKvPlObject::desc(), nullptr);

        CKvPlotMain::uninit();
        EXPECT_EQ(GetPlotConfigManager(), nullptr);
        EXPECT_EQ(CKvPlotSettingsManager::GetManager(), nullptr);
        EXPECT_EQ(g_pValidator, nullptr);
        EXPECT_EQ(extensionFor(OdDbPlotSettingsValidatorPE::desc()), nullptr);
        EXPECT_EQ(extensionFor(OdDbPlotSettingsValidator2PE::desc()), nullptr);
        EXPECT_FALSE(CKvPlotStateReactor::m_bReactorAdded);
        EXPECT_TRUE(KvKernelTest::documentReactors().empty());
        EXPECT_TRUE(CKvEntityPreview::Factories().empty());
        EXPECT_EQ(CKvExport::s_ExportData, nullptr);
        // The descriptors are null again once their classes are unregistered, which the next round
        // needs in order to register them anew.
        for (OdRxClass* desc : {CKvPlObject::desc(), CKvPlPlotConfig::desc(), CKvPlPlotConfigInfo::desc(),
                                CKvPlPlotPageInfo::desc(), CKvPlPlotInfo::desc(), CKvPlPlotInfoValidator::desc(),
                                CKvEntityPreview::desc(), CKvEntityPreviewImpl::desc()})
            EXPECT_EQ(desc, nullptr);
        EXPECT_EQ(OdTestSupport::liveAllocations(), allocationsBefore);
    }
}

TEST_F(PlotMainTest, ChangedConfigurationsAndTheLayoutMapAreWrittenBackAtShutDown)
{
    CKvPlotMain::init();
    CKvPlotSettingsManagerImpl* manager = CKvPlotSettingsManagerImpl::GetManager();
    ASSERT_NE(manager, nullptr);
    CKvPlotSettings config = manager->fileList()->append(L"Office");
    ASSERT_TRUE(config.isValid());
    config.setNumberOfCopies(3);
    // Lets go of the configuration before the shut-down. The test itself makes no call to save, so
    // the changed number of copies is left for uninit() to write.
    config = CKvPlotSettings();
    OdDbDatabasePtr db = OdDbDatabase::createObject();
    manager->SetLayoutPlotSettingName(L"Sheet 9", db, L"Office", false);
    // The test gives up its database as well, so the layout's name has to reach the map without
    // the test holding the drawing open.
    db.release();
    CKvPlotMain::uninit();

    // Read after uninit(), as the write at shut-down is what is being checked.
    EXPECT_TRUE(readFile("config.map").contains("Sheet 9"));
    EXPECT_TRUE(readFile("config.map").contains("Office"));
    EXPECT_TRUE(readFile("Office.cfg").contains("PrintConfiguration"));
}

// The shut-down empties the pools (stop with abort and join, then no slot); a second start-up
// in the same process gives them their workers back.
TEST_F(PlotMainTest, EntityPreviewPoolsServeAgainAfterASecondStartUp)
{
    // A fixed thread count makes the slot counts below independent of the machine: with 8 the test
    // expects 4 render slots and 1 composer slot.
    IKvWorkerThreads::setIdealThreadCountSource([] { return 8; });
    for (int startUp = 0; startUp < 2; ++startUp)
    {
        SCOPED_TRACE(startUp);
        CKvPlotMain::init();
        // The pools do not start with init() but with the first document, so without this event
        // there would be no slots to count.
        KvKernelTest::fireDocumentCreated(nullptr);
        EXPECT_EQ(CKvEntityPreviewImpl::s_RenderWorkers.slotCount(), 4);
        EXPECT_EQ(CKvEntityPreviewImpl::s_ComposerWorkers.slotCount(), 1);
        // The tasks carry null and empty arguments: the test asks whether the workers take and
        // finish them, not what they draw.
        auto render = QSharedPointer<KvEntityPreviewImpl::RenderTask>::create(
            nullptr, QSharedPointer<CKvViewDrawInfo>(), CKvPreviewEntityArray(), true);
        auto compose = QSharedPointer<KvEntityPreviewImpl::ComposerTask>::create(nullptr);
        ASSERT_TRUE(CKvEntityPreviewImpl::s_RenderWorkers.enqueue(render));
        ASSERT_TRUE(CKvEntityPreviewImpl::s_ComposerWorkers.enqueue(compose));
        // Without the wait, hasFinished() could be read while a worker is still busy with the
        // task.
        CKvEntityPreviewImpl::s_RenderWorkers.awaitIdle(0);
        CKvEntityPreviewImpl::s_ComposerWorkers.awaitIdle(0);
        EXPECT_TRUE(render->hasFinished());
        EXPECT_TRUE(compose->hasFinished());
        CKvPlotMain::uninit();
        EXPECT_EQ(CKvEntityPreviewImpl::s_RenderWorkers.slotCount(), 0);
        EXPECT_EQ(CKvEntityPreviewImpl::s_ComposerWorkers.slotCount(), 0);
        EXPECT_FALSE(CKvEntityPreviewImplFactory::PoolsStarted());
    }
    // The source is set through a static function and would otherwise stay fixed at 8 for the
    // tests that follow.
    IKvWorkerThreads::setIdealThreadCountSource(nullptr);
}

TEST_F(PlotMainTest, EntityPreviewPoolsStartOnFirstUseUnlessTheHostKeepsThem)
{
    // The failed registrations below also raise assertions; the recorder collects their texts so
    // that they can be counted at the end.
    OdTestSupport::setAssertHandlerRecorder();
    for (const bool hostKeepsPools : {false, true})
    {
        SCOPED_TRACE(hostKeepsPools);
        KvKernelTest::setKeepsEntityPreviewPools(hostKeepsPools);
        CKvPlotMain::init();
        EXPECT_FALSE(CKvEntityPreviewImplFactory::PoolsStarted());
        KvKernelTest::fireDocumentCreated(nullptr);
        // The same event starts the pools when the host does not keep them (false gives true) and
        // leaves them alone when it does (true gives false).
        EXPECT_EQ(CKvEntityPreviewImplFactory::PoolsStarted(), !hostKeepsPools);

        ASSERT_EQ(CKvEntityPreview::Factories().size(), 1u);
        CKvEntityPreviewPtr preview = CKvEntityPreview::Factories()[0]->CreatePreview();
        ASSERT_FALSE(preview.isNull());
        EXPECT_EQ(preview->isA(), CKvEntityPreviewImpl::desc());
        EXPECT_TRUE(preview->isKindOf(CKvEntityPreview::desc()));
        // Released before uninit(), which unregisters the class this object belongs to.
        preview.release();

        try
        {
            // init() has registered the class already, so this call must throw; the line after it
            // is reached only when it does not.
            CKvEntityPreviewImpl::rxInit();
            ADD_FAILURE() << "a second registration must fail";
        }
        catch (const OdError& error)
        {
            EXPECT_EQ(error.code(), eClassAlreadyRegistered);
        }
        if (hostKeepsPools)
        {
            // Pools the library started are left running while the host keeps them.
            KvKernelTest::setKeepsEntityPreviewPools(false);
            // In this round no pool has started yet. The flag is lowered just around Init() and
            // raised again before uninit(), so that the shut-down meets running pools with a host
            // that keeps them.
            CKvEntityPreviewImplFactory::Init();
            KvKernelTest::setKeepsEntityPreviewPools(true);
        }
        CKvPlotMain::uninit();
        // In the first round the shut-down has stopped the pools; in the second they must still be
        // running.
        EXPECT_EQ(CKvEntityPreviewImplFactory::PoolsStarted(), hostKeepsPools);
        KvKernelTest::setKeepsEntityPreviewPools(false);
        // The second round leaves its pools running past uninit(), so they are taken down here
        // with the flag lowered; in the first round they are down already.
        CKvEntityPreviewImplFactory::Uninit();
    }
    try
    {
        // The last uninit() has unregistered the class, so a further attempt must throw.
        CKvEntityPreviewImpl::rxUninit();
        ADD_FAILURE() << "unregistering an unregistered class must fail";
    }
    catch (const OdError& error)
    {
        EXPECT_EQ(error.code(), eClassNotRegistered);
    }
    const std::vector<std::string> assertions = OdTestSupport::assertions();
    EXPECT_EQ(assertions.size(), 3u); // two second registrations, one unregistered class
    for (const std::string& text : assertions)
        EXPECT_NE(text.find("CKvEntityPreviewImpl"), std::string::npos) << text;
    OdTestSupport::clearAssertions();
    OdTestSupport::restoreDefaultAssertHandler();
}
} // namespace
