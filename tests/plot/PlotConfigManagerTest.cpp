/*
 * Tests how the plot configuration manager lists, finds, refreshes and clears its devices, and
 * what becomes of the current device meanwhile. Behind a None entry stand the system printers, the
 * built-in file devices and the device files, each group kept as a list of its own; the built-in
 * devices stay the same objects through a refresh. Tests script the printers or the device folder
 * first and then refresh or list, because a list once built is not read again by itself. Request
 * counters and logged steps show which lists were rebuilt, and the last two tests use the manager
 * from several threads.
 */
#include "PlotTestFixture.h"

#include "KvPlCustomProperties.h"
#include "KvPlCustomPropertiesDialog.h"
#include "KvPlPlotConfig.h"
#include "KvPlPlotConfigImp.h"
#include "KvSystemPrinter.h"

#include "DbPlotSettingsImpl.h"
#include "KvProfile.h"
#include "KvSystemServices.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

using KvPlotTest::deviceFiles;
using KvPlotTest::ManagerTest;

namespace
{
// Kept in the order the manager lists them, since whole lists are compared. DWFx has no entry of
// its own; its alias leads to DWF.
const std::vector<CKvString> kBuiltIn{L"DWF", L"PDF", L"JPG", L"PNG", L"SVG"};

// Joins the parts in the order given and keeps duplicates, so an expected list reads like the
// manager's own: None and printers, built-in devices, device files.
std::vector<CKvString> joined(std::initializer_list<std::vector<CKvString>> parts)
{
    std::vector<CKvString> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST_F(ManagerTest, ListsNoneThenPrintersThenBuiltInThenDeviceFiles)
{
    // Out of alphabetical order on purpose: the listing has to keep the folder's order and not
    // sort.
    deviceFiles() = {L"b.pcx", L"a.pcx"};
    const std::vector<CKvString> expected =
        joined({{L"None", L"Printer A", L"Printer B"}, kBuiltIn, {L"b.pcx", L"a.pcx"}});
    OdArray<CKvPlPlotConfigInfo> devices;
    manager->getDevicesList(devices);
    EXPECT_EQ(KvPlotTest::uniqueNames(devices), expected);
    // Index 0 is None, 1 and 2 are the printers, and 3 is DWF, the first built-in device.
    EXPECT_EQ(devices[0].deviceType(), kKvDeviceUninitialised);
    EXPECT_EQ(devices[1].deviceType(), kKvSystemPrinter);
    EXPECT_EQ(devices[3].deviceType(), kKvFileDevice);

    // The array isn't emptied first: 10 entries become 20. A caller that reuses an array has to
    // clear it.
    manager->getDevicesList(devices); // appends again
    EXPECT_EQ(devices.size(), 2 * expected.size());

    // This listing puts None in front of the printers, giving three names, whereas
    // GetSystemPrinters holds just the two devices.
    OdArray<CKvPlPlotConfigInfo> printers;
    manager->getSystemPrinters(printers);
    EXPECT_EQ(KvPlotTest::uniqueNames(printers),
              (std::vector<CKvString>{L"None", L"Printer A", L"Printer B"}));
}

TEST_F(ManagerTest, BuiltInDevicesCarryTheirTypesCapabilityAndAliases)
{
    struct Row
    {
        const wchar_t* name;
        OdDbPlotSettingsValidator2PE::StdConfigs type;
        bool pdf;
        unsigned papers; // each lists its own paper table
    };
    const Row rows[] = {{L"DWF", OdDbPlotSettingsValidator2PE::kDWF6ePlot, false, 93},
                        {L"PDF", OdDbPlotSettingsValidator2PE::kPDF, true, 101},
                        {L"JPG", OdDbPlotSettingsValidator2PE::kJPG, false, 69},
                        {L"PNG", OdDbPlotSettingsValidator2PE::kPNG, false, 70},
                        {L"SVG", OdDbPlotSettingsValidator2PE::kSVG, false, 93}};
    for (const Row& row : rows)
    {
        CKvPlotterBase* device = manager->GetPlotDevice(row.name);
        ASSERT_NE(device, nullptr) << row.name;
        EXPECT_EQ(device->GetInfo()->deviceType(), kKvFileDevice);
        // Checked before the type is read through it on the next line, because the type comes as a
        // pointer.
        ASSERT_NE(device->GetConfigType(), nullptr);
        EXPECT_EQ(*device->GetConfigType(), row.type);
        EXPECT_EQ(device->GetPlotConfig()->plotToFileCapability(), CKvPlPlotConfig::kMustPlotToFile);
        EXPECT_EQ(device->isPDF(), row.pdf);
        EXPECT_EQ(device->GetCustomProperties()->GetMaxDPI(), 4800);
        // The way back from type to name: each type in the table has to lead to its own device, or
        // the name would not match.
        EXPECT_EQ(manager->getStdConfigName(row.type), CKvString(row.name));
        EXPECT_EQ(device->GetPlotConfigImp()->GetMedias().size(), row.papers);
    }
    // The PDF device's publish options are filled when the list is made.
    EXPECT_EQ(manager->GetPlotDevice(L"PDF")->pcxData().custom.size(), 10u);
}

// Two rules meet in the table. Unique names match in any case, so "pdf" finds PDF; aliases match
// only letter for letter, so "DWG To PDF.pc3" finds PDF but "dwg to pdf.pc3" finds nothing. An
// empty name means None, while an unknown one gives an empty result.
TEST_F(ManagerTest, FindsUniqueNamesIgnoringCaseAndAliasesExactly)
{
    rebuildWithAliasNames();
    struct Row
    {
        const wchar_t* name;
        const wchar_t* found; // unique name, empty for none
    };
    const Row rows[] = {
        {L"printer a", L"Printer A"},
        {L"pdf", L"PDF"},
        {L"DWG To PDF.pc3", L"PDF"},
        {L"dwg to pdf.pc3", L""},
        {L"PublishToWeb PNG.pc3", L"PNG"},
        {L"DWFx ePlot (XPS Compatible).pc3", L"DWF"},
        {L"", L"None"},
        {L"NONE", L"None"},
        {L"Unknown", L""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(manager->getPrinterNameFromAlias(row.name), CKvString(row.found)) << CKvString(row.name);

    EXPECT_TRUE(manager->isPdfPrinter(L"AutoCAD PDF (Smallest File).pc3"));
    EXPECT_TRUE(manager->isSystemPrinter(L"Printer B"));
    EXPECT_FALSE(manager->isSystemPrinter(L"PNG"));
    EXPECT_FALSE(manager->driverIsMissing(L"Printer B"));
}

// The name is both a printer's unique name and an alias of PDF. If aliases were tried first, the
// PDF file device would be found and isSystemPrinter would be false.
TEST_F(ManagerTest, APrinterNamedLikeAnAliasIsFoundFirst)
{
    KvPrinterTest::setPrinters({{"DWG To PDF.pc3", "q"}});
    manager->refreshList(CKvPlPlotConfigManager::kRefreshSystemPrinters);
    EXPECT_TRUE(manager->isSystemPrinter(L"DWG To PDF.pc3"));
}

// There are two None devices. The plotter from nonePlotter is current until something is chosen;
// choosing "none" selects the one from noneSystemPrinter, which counts as a system printer, and an
// empty name gives that one's configuration.
TEST_F(ManagerTest, CurrentDeviceAndTheNoneSystemPrinter)
{
    EXPECT_EQ(manager->GetCurrentDevice(), manager->nonePlotter());
    ASSERT_NE(manager->setCurrentConfig(L"none"), nullptr);
    EXPECT_EQ(manager->GetCurrentDevice(), manager->noneSystemPrinter());
    EXPECT_EQ(manager->GetCurrentDevice()->GetInfo()->deviceType(), kKvSystemPrinter);
    EXPECT_EQ(manager->getConfig(L""), manager->noneSystemPrinter()->GetPlotConfig());

    CKvPlPlotConfig* pdf = manager->setCurrentConfig(L"PDF");
    EXPECT_EQ(manager->getCurrentConfig(), pdf);
    // An unknown name gives null and leaves the current device as it was, so callers have to test
    // the result and can't take it that the device changed.
    EXPECT_EQ(manager->setCurrentConfig(L"Unknown"), nullptr);
    EXPECT_EQ(manager->getCurrentConfig(), pdf);
}

// The numbers are cast to the enumeration so that values without a device can be asked for too;
// those give an empty name, not an error. Number 1 has no fixed name: it gives the first system
// printer, here Printer A.
TEST_F(ManagerTest, StandardConfigurationNames)
{
    struct Row
    {
        int config;
        const wchar_t* name;
    };
    const Row rows[] = {{0, L"None"}, {1, L"Printer A"}, {2, L"DWF"}, {3, L""},  {5, L""}, {6, L"JPG"},
                        {7, L"PNG"},  {8, L"PDF"},       {9, L"SVG"}, {10, L""}, {-1, L""}};
    for (const Row& row : rows)
        EXPECT_EQ(
            manager->getStdConfigName(static_cast<OdDbPlotSettingsValidator2PE::StdConfigs>(row.config)),
            CKvString(row.name))
            << row.config;
}

TEST_F(ManagerTest, EachRefreshCodeRebuildsExactlyItsLists)
{
    deviceFiles() = {L"a.pcx"};
    struct Row
    {
        CKvPlPlotConfigManager::RefreshCode code;
        bool system, pcx;
    };
    // The built-in devices always stay the same objects.
    const Row rows[] = {{CKvPlPlotConfigManager::kRefreshAll, true, true},
                        {CKvPlPlotConfigManager::kRefreshSystemPrinters, true, false},
                        {CKvPlPlotConfigManager::kRefreshFileDevices, false, true},
                        {CKvPlPlotConfigManager::kRefreshEverything, true, true},
                        {static_cast<CKvPlPlotConfigManager::RefreshCode>(2), false, false}};
    for (const Row& row : rows)
    {
        // Freed devices' memory may be reused, so rebuilds are told by the requests made.
        CKvPlotterBase* builtIn = manager->GetCustomPrinters()[0];
        // Fills the device file list before the counters are read, so that its first reading on
        // demand isn't mistaken for the work of the refresh.
        manager->GetPCXPrinters();
        const int printerRequests = KvPrinterTest::printerListRequests();
        const int folderReads = KvPlotTest::deviceFolderReads();
        manager->refreshList(row.code);
        // Asks only whether the counter moved, not by how much, so a refresh may make more than
        // one request.
        EXPECT_EQ(KvPrinterTest::printerListRequests() != printerRequests, row.system) << row.code;
        EXPECT_EQ(manager->GetCustomPrinters()[0], builtIn) << row.code;
        EXPECT_EQ(KvPlotTest::deviceFolderReads() != folderReads, row.pcx) << row.code;
        // The sizes are asked for after the counters are compared, because asking may itself build
        // a list and move a counter.
        EXPECT_EQ(manager->GetSystemPrinters().size(), 2u);
        EXPECT_EQ(manager->GetPCXPrinters().size(), 1u);
    }
}

// No printers at all is the telling case. If an empty list were taken for one not yet read, each
// listing and each look-up of the system printer name would ask the platform again.
TEST_F(ManagerTest, ThePrinterListIsReadOnceUntilAForcedRefresh)
{
    KvPrinterTest::setPrinters({});
    manager->refreshList(CKvPlPlotConfigManager::kRefreshSystemPrinters);
    const int requests = KvPrinterTest::printerListRequests();
    listedNames();
    manager->getStdConfigName(OdDbPlotSettingsValidator2PE::kSystemPrinter);
    EXPECT_EQ(KvPrinterTest::printerListRequests(), requests);

    KvPrinterTest::setPrinterListResult(5); // the platform fails: the list stays empty and built
    manager->refreshList(CKvPlPlotConfigManager::kRefreshSystemPrinters);
    EXPECT_EQ(listedNames(), joined({{L"None"}, kBuiltIn}));
}

// With Printer A cleared, the current device falls back to the None plotter instead of pointing to
// a device that is gone. The emptied printer list still counts as built, so the listing that
// follows doesn't bring the printers back.
TEST_F(ManagerTest, ClearingEmptiesSystemPrintersForGoodButRereadsDeviceFiles)
{
    deviceFiles() = {L"a.pcx"};
    manager->setCurrentConfig(L"Printer A");
    manager->clearPrinters(CKvPlPlotConfigManager::kRefreshSystemPrinters);
    EXPECT_EQ(manager->GetCurrentDevice(), manager->nonePlotter());
    EXPECT_EQ(listedNames(), joined({{L"None"}, kBuiltIn, {L"a.pcx"}}));

    manager->setCurrentConfig(L"PDF");
    // A code that names no list clears nothing, and the current PDF device stays.
    manager->clearPrinters(static_cast<CKvPlPlotConfigManager::RefreshCode>(2));
    EXPECT_TRUE(manager->GetCurrentDevice()->isPDF());
}

TEST_F(ManagerTest, IdentitiesOutliveARefreshAndTheCurrentDeviceIsFoundAgain)
{
    deviceFiles() = {L"a.pcx"};
    OdArray<CKvPlPlotConfigInfo> devices;
    manager->getDevicesList(devices);
    // A copy of the entry for Printer A. It has to keep its name after the refresh has replaced
    // the device it came from.
    const CKvPlPlotConfigInfo kept = devices[1];

    manager->setCurrentConfig(L"Printer A");
    // Kept for comparison only: the refresh frees this device, so the pointer must not be followed
    // afterwards.
    CKvPlotterBase* before = manager->GetCurrentDevice();
    manager->refreshList(CKvPlPlotConfigManager::kRefreshEverything);
    CKvPlotterBase* after = manager->GetCurrentDevice();
    EXPECT_NE(after, before);
    EXPECT_EQ(after, manager->GetPlotDevice(L"Printer A"));
    EXPECT_EQ(kept.uniqueName(), CKvString(L"Printer A"));
    EXPECT_EQ(devices[devices.size() - 1].uniqueName(), CKvString(L"a.pcx"));

    manager->setCurrentConfig(L"a.pcx");
    manager->refreshList(CKvPlPlotConfigManager::kRefreshFileDevices);
    EXPECT_EQ(manager->GetCurrentDevice(), manager->GetPlotDevice(L"a.pcx"));

    KvPrinterTest::setPrinters({{"Printer B", "printer_b"}});
    // The manager hasn't refreshed since the printers were changed, so it still knows Printer A
    // and can select it. The refresh then finds no printer of that name and falls back to the None
    // plotter.
    manager->setCurrentConfig(L"Printer A");
    manager->refreshList(CKvPlPlotConfigManager::kRefreshSystemPrinters);
    EXPECT_EQ(manager->GetCurrentDevice(), manager->nonePlotter());
}

// Printers and built-in devices are built before the log is cleared, so the device file list is
// the only one built during the listing: its refresh, with a clearing inside it, appears between
// steps 7 and 8. Steps 3.1 and 3.2 come once for the single printer, 6.1 and 6.2 five times for
// the built-in devices.
TEST_F(ManagerTest, GetDevicesListLogsEveryStepInOrder)
{
    KvPrinterTest::setPrinters({{"P", "p"}});
    manager->refreshList(CKvPlPlotConfigManager::kRefreshSystemPrinters);
    manager->GetCustomPrinters();
    KvKernelTest::clearLog();
    listedNames();

    const std::vector<std::string> expected = {
        "getDevicesList P1 Start",          "getDevicesList P2 Step: 1",
        "getDevicesList P2 Step: 2",        "getDevicesList P2 Step: 3.1",
        "getDevicesList P2 Step: 3.2",      "getDevicesList P2 Step: 4",
        "getDevicesList P2 Step: 5",        "getDevicesList P2 Step: 6.1",
        "getDevicesList P2 Step: 6.2",      "getDevicesList P2 Step: 6.1",
        "getDevicesList P2 Step: 6.2",      "getDevicesList P2 Step: 6.1",
        "getDevicesList P2 Step: 6.2",      "getDevicesList P2 Step: 6.1",
        "getDevicesList P2 Step: 6.2",      "getDevicesList P2 Step: 6.1",
        "getDevicesList P2 Step: 6.2",      "getDevicesList P2 Step: 7",
        "RefreshPCXDevicesList P1 Start",   "RefreshPCXDevicesList P2 Step: 1",
        "ClearPrinters P1 Start",           "ClearPrinters P2 Step: 1",
        "ClearPrinters P2 Step: 3",         "ClearPrinters P1 End",
        "RefreshPCXDevicesList P2 Step: 2", "RefreshPCXDevicesList P2 Step: 3",
        "RefreshPCXDevicesList P2 Step: 4", "RefreshPCXDevicesList P1 End",
        "getDevicesList P2 Step: 8",        "getDevicesList P1 End",
    };
    std::vector<std::string> lines;
    for (const KvKernelTest::LogLine& line : KvKernelTest::logLines())
    {
        const CKvString prefix(L"CKvPlPlotConfigManagerImp::");
        // Stops at a foreign function name, because the next line cuts off the prefix by length
        // alone.
        ASSERT_TRUE(line.function.startsWith(prefix)) << line.function;
        lines.push_back((line.function.mid(prefix.length()) + L" " + line.phase + L" " + line.text).toUtf8());
    }
    EXPECT_EQ(lines, expected);
}

TEST_F(ManagerTest, RefreshesLogTheirDevices)
{
    deviceFiles() = {L"a.pcx"};
    KvPrinterTest::setPrinters({{"P", "p"}});
    KvKernelTest::clearLog();
    manager->refreshList(CKvPlPlotConfigManager::kRefreshAll);
    std::vector<std::string> lines;
    // Lines of ClearPrinters are left out to keep the three refreshes readable; the clearing steps
    // have a test of their own.
    for (const KvKernelTest::LogLine& line : KvKernelTest::logLines())
        if (line.function != CKvString(L"CKvPlPlotConfigManagerImp::ClearPrinters"))
            lines.push_back((line.phase + L" " + line.text).toUtf8());
    // The texts are compared to the letter, including the blank after Start and End in the
    // printers' part. The counts in them start at 0: "0/1 - P" is the first of one printer, and "4
    // / 5" is the last of five built-in devices.
    const std::vector<std::string> expected = {
        "P1 Start ", "P2 Step: 1", "P2 Step: 2", "P2 Step: 3", "P2 Step: 4", "P2 Step: 5.1 @ 0/1 - P@",
        "P2 Step: 5.2", "P2 Step: 5.3", "P2 Step: 5.4", "P2 Step: 6", "P1 End ",
        // the built-in devices are built here for the first time
        "P1 Start", "P2 Step: 1", "P2 Step: 2", "P2 Step: 3", "P2 Step: 4", "P2 Step: 5", "P2 Step: 6",
        "P2 Step: 7", "P2 Step: 8", "P2 Step: 9", "P2 Step: 10", "P2 Step: 11", "P2 Step: 12.1 @ 0 / 5 @",
        "P2 Step: 12.2", "P2 Step: 12.3", "P2 Step: 12.1 @ 1 / 5 @", "P2 Step: 12.2", "P2 Step: 12.3",
        "P2 Step: 12.1 @ 2 / 5 @", "P2 Step: 12.2", "P2 Step: 12.3", "P2 Step: 12.1 @ 3 / 5 @",
        "P2 Step: 12.2", "P2 Step: 12.3", "P2 Step: 12.1 @ 4 / 5 @", "P2 Step: 12.2", "P2 Step: 12.3",
        "P1 End", "P1 Start", "P2 Step: 1", "P2 Step: 2", "P2 Step: 3", "P2 Step: 4",
        "P2 Step: 5.1 @ /devices/a.pcx @", "P2 Step: 5.2", "P2 Step: 5.3", "P1 End"};
    EXPECT_EQ(lines, expected);
}

TEST_F(ManagerTest, ClearingLogsSavingOnlyFileDevices)
{
    KvPrinterTest::setPrinters({{"P", "p"}});
    manager->refreshList(CKvPlPlotConfigManager::kRefreshSystemPrinters);
    manager->GetCustomPrinters();
    KvKernelTest::clearLog();
    manager->clearPrinters(CKvPlPlotConfigManager::kRefreshAll);
    std::vector<std::string> steps;
    for (const KvKernelTest::LogLine& line : KvKernelTest::logLines())
        steps.push_back(line.text.toUtf8());
    // The single printer goes from step 2.1 straight to 2.5. Steps 2.2 to 2.4 are those that only
    // file devices take.
    std::vector<std::string> expected = {"Start",     "Step: 1", "Step: 2.1", "Step: 2.5", "Step: 2.6",
                                         "Step: 2.7", "Step: 3", "End",       "Start",     "Step: 1"};
    // One round for each of the five built-in devices, with steps 2.2 to 2.4 included.
    for (int i = 0; i < 5; ++i)
        expected.insert(expected.end(), {"Step: 2.1", "Step: 2.2", "Step: 2.3", "Step: 2.4", "Step: 2.5",
                                         "Step: 2.6", "Step: 2.7"});
    expected.insert(expected.end(), {"Step: 3", "End"});
    // the empty device-file list is read from the folder (nothing there) and cleared
    expected.insert(expected.end(), {"Start", "Step: 1", "Start", "Step: 1", "Step: 3", "End", "Step: 2",
                                     "Step: 3", "Step: 4", "End", "Start", "Step: 1", "Step: 3", "End"});
    // In the last group the first Start belongs to the refresh of the device files and the second
    // to the clearing nested in it, which ends before the refresh goes on with step 2. The
    // clearing that was asked for comes after that.
    EXPECT_EQ(steps, expected);
}

TEST_F(ManagerTest, ShutDownSavesTheFileDevicesPapers)
{
    // Builds the devices first, so that there are papers to save at shutdown.
    listedNames();
    manager->GetPlotDevice(L"PDF")->GetPlotConfig()->setMediaBounds(L"ISO_A4_(210.00_x_297.00_MM)",
                                                                    {1, 2, 3, 4});
    // Takes the manager out of its global place before it is destroyed, so nothing can reach it
    // there afterwards. The papers are saved by the destruction on the next line; the profile is
    // read only then, and y_max is 4, the last of the bounds set above.
    SetPlotConfigManager(nullptr);
    manager.reset();
    CKvProfile* profile = GetKvSystemServices()->profile();
    EXPECT_EQ(
        profile
            ->getValue(L"plotters/PDF/papers/64_ISO_A4_(210.00_x_297.00_MM)/y_max", CKvProfile::kSelectReal)
            ->getDouble(),
        4.0);
    // None is saved like the file devices, whereas a system printer leaves no papers in the
    // profile.
    EXPECT_TRUE(profile->hasGroup(L"plotters/None/papers"));
    EXPECT_FALSE(profile->hasGroup(L"plotters/Printer A/papers"));
}

// A static, because the dialog is replaced by a plain function, which can't capture the answer a
// test wants.
int s_dialogAnswer = 0;
// Writes the paper into the device's settings whatever the answer is. A cancelled dialog therefore
// leaves a changed choice behind, and the test can see that the manager doesn't hand it on.
int scriptedDialog(CKvPlotterBase* device, QWidget*)
{
    OdDbPlotSettingsImpl::getImpl(device->GetCustomProperties()->getPlotSettings())->m_canonicalMediaName =
        L"ISO_A4_(210.00_x_297.00_MM)";
    return s_dialogAnswer;
}

// Answer 0 gives -5002 and leaves the caller's string alone; answer 1 gives 5100 and the paper the
// dialog chose.
TEST_F(ManagerTest, TheSizeForANewSheetComesFromTheDialog)
{
    CKvPlCustomPropertiesDialogImpl::setShowFunction(&scriptedDialog);
    CKvString paper(L"unchanged");
    s_dialogAnswer = 0;
    EXPECT_EQ(manager->getSizeForNewSheet(&paper), -5002);
    EXPECT_EQ(paper, CKvString(L"unchanged"));
    s_dialogAnswer = 1;
    EXPECT_EQ(manager->getSizeForNewSheet(&paper), 5100);
    EXPECT_EQ(paper, CKvString(L"ISO_A4_(210.00_x_297.00_MM)"));
    // The replacement outlives this test, so it is taken out again for the tests that follow.
    CKvPlCustomPropertiesDialogImpl::setShowFunction(nullptr);
}

TEST_F(ManagerTest, PrinterPapersAndManagerTakeTheirLocksInOneOrder)
{
    // One thread refreshes a printer through the manager (manager mutex, then the printer's
    // media mutex); the other asks the printer for its papers, which it takes from the
    // manager's None configuration when the platform has none.
    CKvSystemPrinter* printer = static_cast<CKvSystemPrinter*>(manager->GetPlotDevice(L"Printer A"));
    // Shared and captured by value, because a detached thread could outlast this function's
    // locals. The promises are moved into the threads for the same reason.
    auto stop = std::make_shared<std::atomic<bool>>(false);
    std::promise<void> managerDone;
    std::promise<bool> printerDone;
    std::future<void> managerFinished = managerDone.get_future();
    std::future<bool> printerFinished = printerDone.get_future();
    CKvPlPlotConfigManagerImp* shared = manager.get();
    // Detached and not joined: joining a deadlocked thread would hang the test, while a future can
    // be waited on with a time limit. The lambda is mutable because set_value changes the captured
    // promise.
    std::thread(
        [stop, shared, done = std::move(managerDone)]() mutable
        {
            while (!*stop)
                shared->refreshPlotter(L"Printer A");
            done.set_value();
        })
        .detach();
    std::thread(
        [stop, printer, done = std::move(printerDone)]() mutable
        {
            bool papers46 = true;
            while (!*stop)
            {
                MediaList papers;
                printer->GetMediasList(papers);
                // One wrong count is remembered to the end. Each round must give the full 46
                // papers, so a list seen half filled during a refresh fails the test too.
                papers46 = papers46 && papers.size() == 46u;
            }
            done.set_value(papers46);
        })
        .detach();
    // Time for the two loops to run against each other; an unsuitable lock order shows only if
    // they meet.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    *stop = true;
    const auto deadline = std::chrono::seconds(10);
    if (managerFinished.wait_for(deadline) != std::future_status::ready ||
        printerFinished.wait_for(deadline) != std::future_status::ready)
    {
        // The threads hold the locks for good; nothing after this could end.
        ADD_FAILURE() << "the manager and a printer deadlocked";
        // Leaves without running destructors, because tearing down the fixture would destroy a
        // manager that the stuck threads still use.
        std::_Exit(1);
    }
    // Both threads have finished with the manager and the printer by now, so the fixture may take
    // them down.
    EXPECT_TRUE(printerFinished.get());
}

TEST_F(ManagerTest, TheCurrentDeviceCanBeReadWhileItChanges)
{
    // Whatever the reader can meet: the None plotter, which is current at the start, and the two
    // devices set in turn. No refresh happens here, so these pointers stay good throughout.
    const std::vector<CKvPlotterBase*> valid{manager->nonePlotter(), manager->GetPlotDevice(L"PDF"),
                                             manager->GetPlotDevice(L"Printer B")};
    std::atomic<bool> stop{false};
    auto reader = std::async(std::launch::async,
                             [&]
                             {
                                 while (!stop)
                                     if (std::find(valid.begin(), valid.end(), manager->GetCurrentDevice()) ==
                                         valid.end())
                                         return false;
                                 return true;
                             });
    for (int i = 0; i < 2000; ++i)
        manager->setCurrentConfig(i % 2 ? L"PDF" : L"Printer B");
    // Has to come before get, which waits for the reader; without it the reader's loop would end
    // only on a wrong device.
    stop = true;
    EXPECT_TRUE(reader.get());
}
} // namespace
