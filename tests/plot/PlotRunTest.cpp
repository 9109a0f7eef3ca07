// Whole plot runs through the plot command with the recording device.
#include "PlotRunFixture.h"

#include "../common/PlotEventLog.h"

#include "KvCommandPlotBase.h"
#include "KvLayoutState.h"
#include "KvPlCustomProperties.h"
#include "KvPlPlotEngineImp.h"
#include "KvPlPlotFactory.h"
#include "KvPlPlotReactorMgr.h"
#include "KvPlPreviewEngine.h"
#include "KvSystemPrinter.h"

#include "KvPrinterTestSupport.h"

using KvPlotTest::pageSetup;
using KvPlotTest::PlotRunTest;

namespace
{
using KvTest::EventLog;

// A progress object whose sheet position can cancel the plot the way the progress dialog
// does, and whose plot cancel status the plot-state reactor reads.
class TestProgress : public CKvPlPlotProgressDialog
{
public:
    // The flag is derived from the same field that setPlotCancelStatus and heartbeat write, so a
    // non-zero status set by either of them makes the plot count as cancelled.
    bool isPlotCancelled() const override { return m_plotStatus != 0; }
    void setPlotCancelStatus(PlotCancelStatus status) override { m_plotStatus = status; }
    PlotCancelStatus plotCancelStatus() const override { return m_plotStatus; }
    void setPlotProgressRange(int, int) override {}
    void getPlotProgressRange(int& min, int& max) const override { min = 0, max = 100; }
    void setPlotProgressPos(int pos) override { calls.push_back("plotPos:" + std::to_string(pos)); }
    int plotProgressPos() const override { return 0; }
    bool isSheetCancelled() const override { return m_sheetStatus != 0; }
    void setSheetCancelStatus(SheetCancelStatus status) override { m_sheetStatus = status; }
    SheetCancelStatus sheetCancelStatus() const override { return m_sheetStatus; }
    void setSheetProgressRange(int min, int max) override
    {
        calls.push_back("sheetRange:" + std::to_string(min) + "-" + std::to_string(max));
    }
    void getSheetProgressRange(int& min, int& max) const override { min = 0, max = 100; }
    // The position is recorded before the throw, so the call that cancels is in calls as well. The
    // exception leaves through whoever reported the position; no cancel status is set on this
    // path.
    void setSheetProgressPos(int pos) override
    {
        calls.push_back("sheetPos:" + std::to_string(pos));
        if (pos == cancelAtSheetPos)
            throw OdEdCancel();
    }
    int sheetProgressPos() const override { return 0; }
    bool setIsVisible(bool) override { return false; }
    bool isVisible() const override { return false; }
    bool setStatusMsgString(const wchar_t*) override { return true; }
    bool getStatusMsgString(wchar_t*& text) const override
    {
        text = nullptr;
        return false;
    }
    // Unlike setSheetProgressPos this throws nothing: it leaves a status for others to read. The
    // count goes up before the comparison, so cancelAtHeartbeat = 3 takes effect on the third
    // call. Later heartbeats do not reset the status, so the plot stays cancelled.
    void heartbeat() override
    {
        ++heartbeats;
        if (heartbeats == cancelAtHeartbeat)
            m_plotStatus = kPlotCancelledByCaller;
    }
    bool onBeginPlot() override { return true; }
    bool onEndPlot() override { return true; }
    bool onBeginSheet() override
    {
        calls.push_back("beginSheet");
        return true;
    }
    bool onEndSheet() override
    {
        calls.push_back("endSheet");
        return true;
    }
    bool setPlotMsgString(PlotMSGIndex, const CKvString&) override { return true; }
    bool getPlotMsgString(PlotMSGIndex, CKvString&) const override { return false; }
    bool isSingleSheetPlot() const override { return true; }
    // Counts instead of deleting, because the tests keep their progress objects on the stack and
    // scope exit already ends them.
    void destroy() override { ++destroyed; }

    std::vector<std::string> calls;
    // -1 means that nothing cancels. The heartbeat count is at least 1 when it is compared and the
    // runs here report sheet positions 0 and 100, so neither can match it; 0 is a real request to
    // cancel at the first position.
    int cancelAtSheetPos = -1;
    int cancelAtHeartbeat = -1;
    int heartbeats = 0;
    int destroyed = 0;

private:
    PlotCancelStatus m_plotStatus = kPlotNotCancelled;
    SheetCancelStatus m_sheetStatus = kSheetNotCancelled;
};

// Keeps order and duplicates: {setup, setup} gives two entries that refer to the same object.
KvPlotSettingsArray settingsList(std::initializer_list<OdDbPlotSettingsPtr> entries)
{
    KvPlotSettingsArray list;
    for (const OdDbPlotSettingsPtr& entry : entries)
        list.append(entry);
    return list;
}

KvLayoutIdArray layoutList(std::initializer_list<OdDbObjectId> ids)
{
    KvLayoutIdArray list;
    for (const OdDbObjectId& id : ids)
        list.append(id);
    return list;
}

// What the device sees after BeginDocument when no step fails. The tests that use it compare whole
// call lists, so an added, missing or swapped step makes them fail.
const std::vector<std::string> kPageSteps = {"BeginPage(1)", "BeginGenerateGraphics", "EndGenerateGraphics",
                                             "EndPage",      "EndDocument",           "EndPlot"};

// The list is taken by value, so the caller's steps are extended in a copy: four opening steps and
// the six page steps give a run of ten calls.
std::vector<std::string> followedByPage(std::vector<std::string> start)
{
    start.insert(start.end(), kPageSteps.begin(), kPageSteps.end());
    return start;
}

// BeginDocument is recorded as document name, copies, to-file flag and file name. The 3 copies
// asked for come out as 1, because a plot to file is written once; the next test shows the 3 going
// on to a device. The extension is added before Prepare, so both steps see /out/plan.pdf.
TEST_F(PlotRunTest, PlotToFileDrivesTheDeviceInProtocolOrderWithOneCopyAndTheExtension)
{
    OdDbPlotSettingsPtr setup = pageSetup(L"Recorder File");
    EXPECT_EQ(CKvCommandPlotBase::DoPlot(context.get(), setup.get(), layout1, L"/out/plan", 3, false, 0,
                                         false, true, false, nullptr, nullptr),
              5100);
    EXPECT_EQ(calls(), followedByPage({"BeginPlot", "Prepare(/out/plan.pdf,1)",
                                       "AdjustPaper(ISO_A4_(210.00_x_297.00_MM))",
                                       "BeginDocument(plan.rev,1,1,/out/plan.pdf)"}));
    EXPECT_EQ(KvCommandsTest::plotLogs(), std::vector<CKvString>{L"Setup"});
    EXPECT_EQ(KvCommandsTest::memTestCount(), 1);
    EXPECT_EQ(KvKernelTest::inlineTaskTitles(), std::vector<CKvString>{L"Printing..."});
    // The device has a progressor only on loan: the first check shows that it had one during the
    // run, the second that none is left with it afterwards.
    EXPECT_TRUE(KvTest::recording().progressorLent);
    EXPECT_EQ(device(L"Recorder File")->GetProgressor(), nullptr);
    // Nobody held the scene lock before, so the run takes it once and has to release it.
    EXPECT_EQ(KvRenderTest::sceneLockCount(), 1);
    EXPECT_FALSE(CKvViewDrawContextImpl::IsSceneUpdatingLocked());
    EXPECT_EQ(GetProcessPlotState(), 0);
}

TEST_F(PlotRunTest, PlotToDeviceGetsTheCopiesAndNoFileName)
{
    manager->setCurrentConfig(L"Recorder Device");
    OdDbPlotSettingsPtr setup = pageSetup(L"Recorder Device");
    // A file name is passed here too, but this device does not plot to file: Prepare gets an empty
    // name with 0, and BeginDocument gets all 3 copies and no name.
    EXPECT_EQ(CKvCommandPlotBase::DoPlot(context.get(), settingsList({setup, setup}),
                                         layoutList({layout1, layout2}), L"/out/plan", 3, false, 0, false,
                                         true, false, nullptr, nullptr),
              5100);
    // Two layouts are one document of one page.
    EXPECT_EQ(calls(), followedByPage({"BeginPlot", "Prepare(,0)", "AdjustPaper(ISO_A4_(210.00_x_297.00_MM))",
                                       "BeginDocument(plan.rev,3,0,)"}));
    // The second layout is not dropped: the device is given both in the job settings, although
    // BeginPage comes only once.
    EXPECT_EQ(KvTest::recording().settings.layoutCount, 2u);
}

// A run that finds the scene already locked must leave the lock to its holder. Releasing it at the
// end would switch updates on again in the middle of the caller's work.
TEST_F(PlotRunTest, SceneLockHeldByTheCallerStaysHeld)
{
    CKvViewDrawContextImpl::LockSceneUpdate(true);
    OdDbPlotSettingsPtr setup = pageSetup(L"Recorder File");
    CKvCommandPlotBase::DoPlot(context.get(), setup.get(), layout1, L"/out/plan", 1, false, 0, false, true,
                               false, nullptr, nullptr);
    EXPECT_TRUE(CKvViewDrawContextImpl::IsSceneUpdatingLocked());
    // Zero unlocks also rules out a release followed by a new lock, which the check above would
    // not notice.
    EXPECT_EQ(KvRenderTest::sceneUnlockCount(), 0);
}

TEST_F(PlotRunTest, DeviceReceivesTheJobSettingsForTheDocumentStepOnly)
{
    OdDbPlotSettingsPtr setup = pageSetup(L"Recorder File");
    // The two offsets differ in size and sign, so swapped axes or a lost sign would show in the
    // received (12.5, -3.0).
    OdDbPlotSettingsImpl::getImpl(setup.get())->m_plotOriginX = 12.5;
    OdDbPlotSettingsImpl::getImpl(setup.get())->m_plotOriginY = -3.0;
    // One resolution is set for both axes; it has to arrive as 300 in dpi.x and in dpi.y.
    device(L"Recorder File")->GetCustomProperties()->SetDPI(300);
    CKvHairlineModule::HairlineData hairline;
    hairline.enabled = true;
    hairline.width = 2.0;

    // Asserted, not just expected: after a failed run the received values below would say nothing
    // about the job settings.
    ASSERT_EQ(CKvCommandPlotBase::DoPlot(context.get(), setup.get(), layout1, L"/out/plan", 1, false, 0,
                                         false, false, false, nullptr, &hairline),
              5100);
    const KvTest::ReceivedSettings& received = KvTest::recording().settings;
    EXPECT_EQ(received.fileName, CKvString(L"/out/plan.pdf"));
    EXPECT_EQ(received.layoutCount, 1u);
    EXPECT_EQ(received.plotSettingsCount, 1u);
    EXPECT_EQ(received.dpi.x, 300.0);
    EXPECT_EQ(received.dpi.y, 300.0);
    EXPECT_EQ(received.offset, OdGePoint2d(12.5, -3.0));
    EXPECT_EQ(received.hairline, hairline);
    EXPECT_FALSE(received.clipping);
    EXPECT_TRUE(received.isPlot);
    // The device holds the job settings during its document step and must have none once the run
    // is over. The values compared here were therefore taken down by the recorder during that
    // step.
    EXPECT_TRUE(received.lentToDevice);
    EXPECT_FALSE(KvTest::recording().settingsKeptAfterRun);
}

TEST_F(PlotRunTest, ZeroPaperFromTheDeviceKeepsTheJobPaper)
{
    OdDbPlotSettingsPtr setup = pageSetup(L"Recorder File");
    CKvPlPlotInfo info;
    info.setLayout(layout1);
    info.setOverrideSettings(setup.get());
    // The validator has to run first, since validatedSettings is its result. The expected paper is
    // then computed from the same layout and page setup without a device, so it is not tied to
    // fixed sizes.
    CKvPlPlotInfoValidator().validate(info);
    const CKvExportSettings::Paper expected =
        CKvExportSettings(layout1, info.validatedSettings(), L"", true, nullptr).GetPaper();

    // The flag is static, so it also acts on the device objects that the manager has already made.
    KvTest::RecordingPlotter::zeroPaper = true;
    CKvCommandPlotBase::DoPlot(context.get(), setup.get(), layout1, L"/out/plan", 1, false, 0, false, true,
                               false, nullptr, nullptr);
    EXPECT_EQ(KvTest::recording().settings.paper, expected);
}

TEST_F(PlotRunTest, CustomPropertiesReachTheDeviceOnlyWhenSet)
{
    CKvPlCustomProperties* properties = device(L"Recorder File")->GetCustomProperties();
    // False is a value that has been set, not a missing one, and it reaches the device as
    // AdjustColor(0). In the runs that leave these properties alone, AdjustPaper follows Prepare
    // directly.
    properties->setColor(false);
    properties->setCollate(true);
    OdDbPlotSettingsPtr setup = pageSetup(L"Recorder File");
    CKvCommandPlotBase::DoPlot(context.get(), setup.get(), layout1, L"/out/plan", 1, false, 0, false, true,
                               false, nullptr, nullptr);
    // Index 0 is BeginPlot; the half-open range from 1 to 4 takes the three calls after it.
    EXPECT_EQ(std::vector<std::string>(calls().begin() + 1, calls().begin() + 4),
              (std::vector<std::string>{"Prepare(/out/plan.pdf,1)", "AdjustColor(0)", "AdjustCollate(1)"}));
}

TEST_F(PlotRunTest, FailedStepEndsThePlotForReactorsAndPlotState)
{
    // The step named by failAt is still recorded before it fails, so it appears in deviceCalls
    // too.
    struct Row
    {
        const char* failAt;
        std::vector<std::string> deviceCalls;
        std::vector<std::string> events;
    };
    const std::string begin = "BeginDocument(plan.rev,1,1,/out/plan.pdf)";
    const std::vector<std::string> documentStart = {"BeginPlot", "Prepare(/out/plan.pdf,1)",
                                                    "AdjustPaper(ISO_A4_(210.00_x_297.00_MM))", begin};
    // Works on a copy of documentStart, so the rows can share it. The BeginPlot row does without
    // it, because that run stops before Prepare.
    auto with = [&](std::vector<std::string> tail)
    {
        std::vector<std::string> all = documentStart;
        all.insert(all.end(), tail.begin(), tail.end());
        return all;
    };
    // Reactors hear of a begin step before the device does, so a failed BeginDocument still has
    // its beginDocument event. What gets closed depends on what did begin: after a failed
    // BeginPage there is no EndPage, but EndDocument and EndPlot follow. After a failed BeginPlot
    // the device gets no EndPlot, yet the reactors get endPlot. A closing step that fails is not
    // repeated and does not stop the closing steps after it, so the last three rows expect the
    // same calls.
    const Row rows[] = {
        {"BeginPlot", {"BeginPlot"}, {"beginPlot:0", "endPlot"}},
        {"BeginDocument", with({"EndPlot"}), {"beginPlot:0", "beginDocument", "endPlot"}},
        {"BeginPage",
         with({"BeginPage(1)", "EndDocument", "EndPlot"}),
         {"beginPlot:0", "beginDocument", "beginPage", "endDocument", "endPlot"}},
        {"EndPage",
         with({"BeginPage(1)", "BeginGenerateGraphics", "EndGenerateGraphics", "EndPage", "EndDocument",
               "EndPlot"}),
         {"beginPlot:0", "beginDocument", "beginPage", "endPage:0", "endDocument", "endPlot"}},
        {"EndDocument",
         with({"BeginPage(1)", "BeginGenerateGraphics", "EndGenerateGraphics", "EndPage", "EndDocument",
               "EndPlot"}),
         {"beginPlot:0", "beginDocument", "beginPage", "endPage:0", "endDocument", "endPlot"}},
        {"EndPlot",
         with(kPageSteps),
         {"beginPlot:0", "beginDocument", "beginPage", "endPage:0", "endDocument", "endPlot"}},
    };
    OdDbPlotSettingsPtr setup = pageSetup(L"Recorder File");
    for (const Row& row : rows)
    {
        // The recording outlives a run, so without this each row would also see the calls of the
        // rows before it.
        KvTest::recording().clear();
        KvTest::recording().failAt = row.failAt;
        // Made anew for each row, so its events start empty and belong to this run alone.
        EventLog log;
        EXPECT_EQ(CKvCommandPlotBase::DoPlot(context.get(), setup.get(), layout1, L"/out/plan", 1, false, 0,
                                             false, true, false, nullptr, nullptr),
                  -5001)
            << row.failAt;
        EXPECT_EQ(calls(), row.deviceCalls) << row.failAt;
        EXPECT_EQ(log.events, row.events) << row.failAt;
        EXPECT_EQ(GetProcessPlotState(), 0) << row.failAt;
        EXPECT_EQ(CKvLayoutState::activeStates(), 0) << row.failAt;
    }
    // Not even the EndPlot row leaves a log entry, although its page was completely drawn by then:
    // a run is logged only if its last step succeeds as well.
    EXPECT_TRUE(KvCommandsTest::plotLogs().empty());
}

TEST_F(PlotRunTest, RunsThatCannotBeginFailCleanly)
{
    OdDbPlotSettingsPtr setup = pageSetup(L"Recorder File");
    // One log spans the runs of this test and the recording is not cleared between them. The
    // checks for emptiness therefore have to come before the third run, which does begin.
    EventLog log;
    // A null page setup, empty lists: nothing begins.
    EXPECT_EQ(CKvCommandPlotBase::DoPlot(context.get(), static_cast<const OdDbPlotSettings*>(nullptr),
                                         layout1, L"/out/plan", 1, false, 0, false, true, false, nullptr,
                                         nullptr),
              -5001);
    EXPECT_EQ(CKvCommandPlotBase::DoPlot(context.get(), KvPlotSettingsArray(), KvLayoutIdArray(),
                                         L"/out/plan", 1, false, 0, false, true, false, nullptr, nullptr),
              -5001);
    EXPECT_TRUE(log.events.empty());
    EXPECT_TRUE(calls().empty());

    // The first id is no layout: validation fails and the plot that began is ended.
    EXPECT_EQ(CKvCommandPlotBase::DoPlot(context.get(), setup.get(), db->getBlockTableId(), L"/out/plan", 1,
                                         false, 0, false, true, false, nullptr, nullptr),
              -5001);
    // Validation comes after BeginPlot, which is why an EndPlot is owed here, and before Prepare,
    // which is not reached.
    EXPECT_EQ(calls(), (std::vector<std::string>{"BeginPlot", "EndPlot"}));

    // Without a configuration manager there is no current device.
    SetPlotConfigManager(nullptr);
    EXPECT_EQ(CKvCommandPlotBase::DoPlot(context.get(), setup.get(), layout1, L"/out/plan", 1, false, 0,
                                         false, true, false, nullptr, nullptr),
              -5001);
    EXPECT_TRUE(KvCommandsTest::plotLogs().empty());
}

TEST_F(PlotRunTest, EngineWithoutDeviceAnswers417AndTheRunEnds)
{
    CKvPlPlotEngineImp engine;
    CKvPlPlotInfo info;
    CKvPlPlotPageInfo pageInfo;
    // 417 is the answer of an engine that has no device to pass the step to, even for endPlot when
    // no plot has begun.
    EXPECT_EQ(engine.beginPlot(nullptr), 417);
    EXPECT_EQ(engine.endPlot(), 417);
    EXPECT_EQ(engine.beginPage(pageInfo, info, true), 417);

    EventLog log;
    // The A3 setup is 297 wide. If the failed run left the setup's values in the layout, the width
    // read afterwards would no longer be this one.
    const double widthBefore = KvPlotTest::settingsOf(layout1).m_paperWidth;
    OdDbPlotSettingsPtr setup = pageSetup(L"Recorder File", L"ISO_A3", 297.0, 420.0);
    EXPECT_EQ(CKvCommandPlotBase::DoPlot(&engine, settingsList({setup}), layoutList({layout1}), 1, true, L"",
                                         L"", nullptr, nullptr, nullptr, nullptr),
              -5001);
    // The reactors are told of the plot before the engine finds that it has no device, so they
    // must also be told that it ended.
    EXPECT_EQ(log.events, (std::vector<std::string>{"beginPlot:0", "endPlot"}));
    EXPECT_EQ(KvPlotTest::settingsOf(layout1).m_paperWidth, widthBefore);
    EXPECT_EQ(GetProcessPlotState(), 0);
}

TEST_F(PlotRunTest, DeviceOfTheValidatedConfigurationIsPlottedAlsoWhenNoListHoldsIt)
{
    // Made first, so that the plot info's hold on it ends before the device does.
    KvTest::RecordingPlotter unlisted(L"Unlisted", false);
    CKvPlPlotInfo info;
    info.setLayout(layout1);
    info.setOverrideSettings(pageSetup(L"Recorder File").get());
    CKvPlPlotInfoValidator().validate(info);
    // Has to follow validate, which settles on the configuration that the page setup names.
    // Replacing that result is how a device outside the manager's lists gets into the plot info.
    info.setValidatedConfig(unlisted.GetPlotConfig());

    CKvPlPlotEngine* engine = nullptr;
    CKvPlPlotFactory::createPublishEngine(engine);
    EXPECT_EQ(engine->beginDocument(info, L"doc", nullptr, 1, false, L"", true), 0);
    // Compares addresses: the engine must use this very object, not a listed device that it looked
    // up instead.
    EXPECT_EQ(static_cast<CKvPlPlotEngineImp*>(engine)->GetPlotter(), &unlisted);
    engine->destroy();
    EXPECT_EQ(calls().back(), "BeginDocument(doc,1,0,)");
    // The engine takes its device from the plot info and leaves the manager's current choice as it
    // was.
    EXPECT_EQ(manager->getCurrentConfig()->deviceName(), CKvString(L"Recorder File"));
}

namespace
{
// The recording devices and a device file's device: its unique name is the file's name,
// its device name the driver's.
std::list<CKvPlotterBase*> createPlottersWithADeviceFile(const CKvString& folder)
{
    std::list<CKvPlotterBase*> devices = KvTest::createRecordingPlotters(folder);
    auto* file = new KvTest::RecordingPlotter(L"Recorder Driver", true);
    // Page setups refer to a device by this name, while its device name stays "Recorder Driver". A
    // lookup that compared device names alone would not find it.
    file->GetInfo()->setUniqueName(L"Plan.pcx");
    devices.push_back(file);
    return devices;
}
} // namespace

TEST_F(PlotRunTest, DeviceFileDeviceWhoseNamesDifferIsPlotted)
{
    // The function must be in place before the refresh, which calls it to read the folder. It
    // makes new device objects, so the pointer to the device is fetched only after that.
    CKvPlotterPCX::setCreatePlottersFunction(&createPlottersWithADeviceFile);
    manager->refreshList(CKvPlPlotConfigManager::kRefreshFileDevices);
    manager->setCurrentConfig(L"Recorder File");
    KvTest::RecordingPlotter* file = device(L"Plan.pcx");
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(file->isPCX());

    OdDbPlotSettingsPtr setup = pageSetup(L"Plan.pcx");
    EXPECT_EQ(CKvCommandPlotBase::DoPlot(context.get(), setup.get(), layout1, L"/out/plan", 1, false, 0,
                                         false, true, false, nullptr, nullptr),
              5100);
    EXPECT_EQ(calls(), followedByPage({"BeginPlot", "Prepare(/out/plan.pdf,1)",
                                       "AdjustPaper(ISO_A4_(210.00_x_297.00_MM))",
                                       "BeginDocument(plan.rev,1,1,/out/plan.pdf)"}));
}

TEST_F(PlotRunTest, SystemPrinterWithAnotherDriverIsTheEnginesDevice)
{
    KvPrinterTest::setPrinters({{"Office", "office"}});
    manager->refreshList(CKvPlPlotConfigManager::kRefreshSystemPrinters);
    auto* printer = static_cast<CKvSystemPrinter*>(manager->GetPlotDevice(L"Office"));
    ASSERT_NE(printer, nullptr);
    printer->ChangeDriver(L"Office Driver");
    // The test depends on this difference: with equal names it would pass whichever of the two the
    // engine searched by.
    ASSERT_NE(printer->GetInfo()->deviceName(), printer->GetInfo()->uniqueName());

    CKvPlPlotEngine* engine = nullptr;
    CKvPlPlotFactory::createPublishEngine(engine);
    CKvPlPlotInfo info;
    info.setLayout(layout1);
    info.setOverrideSettings(pageSetup(L"Office").get());
    ASSERT_EQ(CKvPlPlotInfoValidator().validate(info), 0);
    // The printer's own document step (the base's) answers; the engine found the printer.
    EXPECT_EQ(engine->beginDocument(info, L"doc", nullptr, 1, false, L"", true), 4);
    EXPECT_EQ(static_cast<CKvPlPlotEngineImp*>(engine)->GetPlotter(), printer);
    // The engine still points at the printer, so it is ended before the printers are reset.
    engine->destroy();
    KvPrinterTest::resetPrinters();
}

TEST_F(PlotRunTest, DeviceThatStandsForTheValidatedDeviceIsKept)
{
    // A preview device drawing for "Recorder Device", set for the engine by its caller.
    KvTest::RecordingPlotter preview(L"Preview", false);
    preview.setStandsFor(device(L"Recorder Device"));
    CKvPlPlotInfo info;
    info.setLayout(layout1);
    info.setOverrideSettings(pageSetup(L"Recorder Device").get());
    ASSERT_EQ(CKvPlPlotInfoValidator().validate(info), 0);
    {
        CKvPlPlotEngineImp engine;
        // The engine starts with a device that is not the validated one. beginDocument keeps it
        // only while it stands for the validated device: the first call finds a match, the second,
        // after the change below, does not and switches to "Recorder Device".
        engine.SetPlotter(&preview);
        EXPECT_EQ(engine.beginDocument(info, L"doc", nullptr, 1, false, L"", true), 0);
        EXPECT_EQ(engine.GetPlotter(), &preview);

        // One that stands for another device is replaced by the validated one.
        preview.setStandsFor(device(L"Recorder File"));
        EXPECT_EQ(engine.beginDocument(info, L"doc", nullptr, 1, false, L"", true), 0);
        EXPECT_EQ(engine.GetPlotter(), device(L"Recorder Device"));
    }
    preview.setStandsFor(nullptr);
}

TEST_F(PlotRunTest, PlotToFileWithoutADefaultExtensionKeepsTheFileName)
{
    CKvPlPlotInfo info;
    info.setLayout(layout1);
    info.setOverrideSettings(pageSetup(L"Recorder Device").get());
    ASSERT_EQ(CKvPlPlotInfoValidator().validate(info), 0);
    CKvPlPlotEngine* engine = nullptr;
    CKvPlPlotFactory::createPublishEngine(engine);
    // The fifth argument asks for a plot to file. "Recorder Device" has no default extension to
    // add, so /out/plan goes through unchanged, where "Recorder File" would make it /out/plan.pdf.
    EXPECT_EQ(engine->beginDocument(info, L"doc", nullptr, 1, true, L"/out/plan", true), 0);
    engine->destroy();
    // The engine is driven directly, without beginPlot, so Prepare is the first call recorded.
    EXPECT_EQ(calls().front(), "Prepare(/out/plan,1)");
    EXPECT_EQ(KvTest::recording().settings.fileName, CKvString(L"/out/plan"));
}

TEST_F(PlotRunTest, DeviceOverrideIsPlottedWithoutChangingTheCurrentDevice)
{
    CKvPlPlotInfo info;
    info.setLayout(layout1);
    info.setOverrideSettings(pageSetup(L"Recorder File").get());
    // Set before validate, because the validator decides which device the plot gets. The override
    // wins over "Recorder File", which the page setup names.
    info.setDeviceOverride(device(L"Recorder Device")->GetPlotConfig());
    ASSERT_EQ(CKvPlPlotInfoValidator().validate(info), 0);
    EXPECT_EQ(manager->getCurrentConfig()->deviceName(), CKvString(L"Recorder File"));

    CKvPlPlotEngine* engine = nullptr;
    CKvPlPlotFactory::createPublishEngine(engine);
    EXPECT_EQ(engine->beginDocument(info, L"doc", nullptr, 2, false, L"", true), 0);
    engine->destroy();
    EXPECT_EQ(calls().back(), "BeginDocument(doc,2,0,)");
    EXPECT_EQ(KvTest::recording().settings.fileName, CKvString());
}

TEST_F(PlotRunTest, ProgressSeesTheSheetAndACancelRestoresTheLayouts)
{
    OdDbPlotSettingsPtr setup = pageSetup(L"Recorder File", L"ISO_A3", 297.0, 420.0);
    const double widthBefore = KvPlotTest::settingsOf(layout1).m_paperWidth;
    CKvPlPlotEngine* engine = nullptr;
    CKvPlPlotFactory::createPublishEngine(engine);
    TestProgress progress;
    // The run does not end an engine that its caller passes in: the same one serves the cancelled
    // run below and is destroyed once, at the end.
    EXPECT_EQ(CKvCommandPlotBase::DoPlot(engine, settingsList({setup}), layoutList({layout1}), 1, true, L"",
                                         L"", nullptr, nullptr, &progress, nullptr),
              5100);
    // The sheet goes from 0 to 100 between its begin and end, and the plot position moves after
    // the sheet has ended. With one sheet that is a single step to 100.
    EXPECT_EQ(progress.calls, (std::vector<std::string>{"beginSheet", "sheetRange:0-100", "sheetPos:0",
                                                        "sheetPos:100", "endSheet", "plotPos:100"}));

    // The progress object cancels from its sheet position, as the progress dialog does.
    EventLog log;
    TestProgress cancelling;
    // 0 is the first position reported, so the cancel comes right after the sheet range is set.
    // The exception passes through the engine and out of DoPlot, which on the way has to tell the
    // reactors, reset the plot state and restore the layout.
    cancelling.cancelAtSheetPos = 0;
    KvTest::recording().clear();
    EXPECT_THROW(CKvCommandPlotBase::DoPlot(engine, settingsList({setup}), layoutList({layout1}), 1, true,
                                            L"", L"", nullptr, nullptr, &cancelling, nullptr),
                 OdEdCancel);
    EXPECT_EQ(log.events.back(), "plotCancelled");
    EXPECT_EQ(GetProcessPlotState(), 0);
    EXPECT_EQ(KvPlotTest::settingsOf(layout1).m_paperWidth, widthBefore);
    // The last switch must be "on": layout reactors that a run turned off would otherwise stay off
    // after the exception.
    EXPECT_EQ(OdTestSupport::layoutReactorSwitches().back(), true);
    engine->destroy();
}

// A device that catches the user's cancel itself and fails (the system printer) ends the run
// as a cancel, not as a failure.
TEST_F(PlotRunTest, ACancelThatTheDeviceCaughtIsReportedAsACancel)
{
    KvTest::RecordingPlotter::cancelCaughtInDocument = true;
    EventLog log;
    OdDbPlotSettingsPtr setup = pageSetup(L"Recorder File");
    // Elsewhere a device step that fails gives -5001. Here the run has to recognise the cancel
    // behind the failure and throw, so that callers can tell the two apart.
    EXPECT_THROW(CKvCommandPlotBase::DoPlot(context.get(), setup.get(), layout1, L"/out/plan", 1, false, 0,
                                            false, true, false, nullptr, nullptr),
                 OdEdCancel);
    EXPECT_EQ(log.events.back(), "plotCancelled");
    EXPECT_EQ(GetProcessPlotState(), 0);
}

TEST_F(PlotRunTest, PlotStateReactorCancelSkipsTheDeviceStep)
{
    OdDbPlotSettingsPtr setup = pageSetup(L"Recorder File");
    CKvPlPlotEngine* engine = nullptr;
    CKvPlPlotFactory::createPublishEngine(engine);
    EventLog log;
    TestProgress progress;
    progress.cancelAtHeartbeat = 3; // beginPlot, beginDocument, then beginPage
    EXPECT_THROW(CKvCommandPlotBase::DoPlot(engine, settingsList({setup}), layoutList({layout1}), 1, true,
                                            L"", L"", nullptr, nullptr, &progress, nullptr),
                 OdEdCancel);
    engine->destroy();
    EXPECT_EQ(progress.heartbeats, 3);
    // The status is set while the reactors are told of the page, before the device step, so
    // BeginPage never reaches the device. Unlike after a failed step, no EndDocument or EndPlot
    // follows either; the reactors get plotCancelled instead.
    EXPECT_EQ(calls().back(), "BeginDocument(,1,0,)");
    EXPECT_EQ(log.events.back(), "plotCancelled");
    EXPECT_EQ(GetProcessPlotState(), 0);
}

TEST_F(PlotRunTest, DestroyProgressDlgEndsTheDialogOnce)
{
    // No dialog is created here, so a null pointer is an ordinary input for DestroyProgressDlg, as
    // the next lines check.
    EXPECT_EQ(CKvCommandPlotBase::CreateProgressDlg(), nullptr);
    CKvPlPlotProgressDialog* none = nullptr;
    CKvCommandPlotBase::DestroyProgressDlg(none);
    TestProgress dialog;
    CKvPlPlotProgressDialog* pointer = &dialog;
    // The pointer is passed by reference and comes back null, so a second call with it would find
    // nothing to destroy.
    CKvCommandPlotBase::DestroyProgressDlg(pointer);
    EXPECT_EQ(dialog.destroyed, 1);
    EXPECT_EQ(pointer, nullptr);
}

// A host's preview dialog that ends with its code and, when given, changes the copies.
class EndingDialog : public CKvPreviewDialog
{
public:
    int ShowPreview(CKvPlPreviewEngine* engine, CKvPreviewParameters& parameters) override
    {
        previewType = engine->getPlotType();
        // A negative number leaves the copies of the job alone; 0 would be written.
        if (copies >= 0)
            parameters.endPlot->copies = copies;
        return code;
    }
    int code = 0;
    int copies = -1;
    int previewType = -1;
};

class PreviewTest : public PlotRunTest
{
protected:
    void TearDown() override
    {
        // The preview engine was given the address of a member of this object, so it must let go
        // of it before the object ends.
        CKvPlPreviewEngine::SetPreviewDialog(nullptr);
        PlotRunTest::TearDown();
    }

    // Each call sets both values. Leaving out copies puts -1 back, so a change from an earlier
    // preview does not carry over.
    void previewEndsWith(int code, int copies = -1)
    {
        dialog.code = code;
        dialog.copies = copies;
        CKvPlPreviewEngine::SetPreviewDialog(&dialog);
    }

    // The device is both named in the page setup and made current. The dialog's code comes back
    // through endCode, while the return value is the result of the run.
    int preview(const wchar_t* device, const CKvString& fileName, bool plotAfterPreview = false,
                int copies = 1)
    {
        OdDbPlotSettingsPtr setup = pageSetup(device);
        manager->setCurrentConfig(device);
        return CKvCommandPlotBase::DoPlot(context.get(), setup.get(), layout1, fileName, copies, true, 0,
                                          false, true, plotAfterPreview, &endCode, nullptr);
    }

    int endCode = 0;
    EndingDialog dialog;
};

TEST_F(PreviewTest, EndCodesDecideTheResult)
{
    // Code 2 ends the preview without a plot, giving -5002; the same code gives 5100 further down,
    // where plotAfterPreview is true. Code 7 also gives 5100, but without a device call.
    previewEndsWith(2);
    EXPECT_EQ(preview(L"Recorder File", L"/out/plan"), -5002);
    EXPECT_EQ(endCode, 2);
    EXPECT_EQ(dialog.previewType, CKvPlPlotReactor::kPreview);
    EXPECT_TRUE(calls().empty());

    previewEndsWith(7);
    EXPECT_EQ(preview(L"Recorder File", L"/out/plan"), 5100);
    EXPECT_TRUE(calls().empty());

    previewEndsWith(2);
    EXPECT_EQ(preview(L"Recorder File", L"/out/plan", true), 5100);
    // The count covers all three runs: only the last one, which plots, adds an entry.
    EXPECT_EQ(KvCommandsTest::plotLogs().size(), 1u);
    EXPECT_FALSE(CKvUtils::isPlotContext());
}

TEST_F(PreviewTest, PlotAfterPreviewUsesThePreviewCopies)
{
    previewEndsWith(1, 3);
    EXPECT_EQ(preview(L"Recorder Device", L""), 5100);
    // Index 3 follows BeginPlot, Prepare and AdjustPaper. The run was started with 1 copy, so the
    // 3 comes from the dialog. The file plot below gets the same 3 and still writes one copy.
    EXPECT_EQ(calls()[3], "BeginDocument(plan.rev,3,0,)");
    KvTest::recording().clear();
    EXPECT_EQ(preview(L"Recorder File", L"/out/plan"), 5100);
    EXPECT_EQ(calls()[3], "BeginDocument(plan.rev,1,1,/out/plan.pdf)");
}

TEST_F(PreviewTest, FileNameOfAPlotAfterPreviewGetsTheExtension)
{
    // The test for an extension that is already there respects case: .pdf is not doubled, but .PDF
    // does not count and gets .pdf added.
    const std::pair<const wchar_t*, const char*> rows[] = {{L"/out/plan", "/out/plan.pdf"},
                                                           {L"/out/plan.pdf", "/out/plan.pdf"},
                                                           {L"/out/plan.PDF", "/out/plan.PDF.pdf"}};
    previewEndsWith(1);
    for (const auto& row : rows)
    {
        KvTest::recording().clear();
        EXPECT_EQ(preview(L"Recorder File", row.first), 5100);
        EXPECT_EQ(KvTest::narrow(KvTest::recording().settings.fileName), row.second);
    }

    // No file name: the user is asked, and a write-protected choice ends with -5003.
    KvTest::recording().clear();
    // The answer to the prompt is handed back as the result of the run, and the plot stops before
    // the first device step.
    userIO.answer = 5002;
    EXPECT_EQ(preview(L"Recorder File", L""), 5002);
    EXPECT_EQ(userIO.prompts.size(), 1u);
    EXPECT_TRUE(calls().empty());
}
} // namespace
