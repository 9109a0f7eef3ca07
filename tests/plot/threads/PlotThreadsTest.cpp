// Plot runs while the host changes the device lists and the reactors from another thread.
// These tests run under AddressSanitizer and ThreadSanitizer as well.
#include "../PlotRunFixture.h"

#include "KvCommandPlotBase.h"
#include "KvDbPlotSettingsValidatorPEImpl.h"
#include "KvPlPlotReactorMgr.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <thread>

using KvPlotTest::pageSetup;
using KvPlotTest::PlotRunTest;

namespace
{
// Starts plots through DoPlot while a second thread changes the configuration manager or the
// reactor list. PageReactor is where the two meet: its beginPage runs inside the plot, so a
// callback placed there can do the host's work through runOnHostThread or hold the event open.
// Reactors are registered by address and are off the list before they go out of scope. A run is
// judged by its result 5100 and the beginPage counts. One test makes no plot and sets the settings
// validator's answers against a thread that refreshes the devices.
const std::chrono::seconds kWaitLimit(20);

// Runs the function on a thread of its own and waits for it, at most kWaitLimit.
bool runOnHostThread(const std::function<void()>& function)
{
    // The task catches what the function throws and keeps it for the future; thrown straight from
    // a std::thread it would end the process.
    std::packaged_task<void()> task(function);
    std::future<void> done = task.get_future();
    std::thread thread(std::move(task));
    // Joining a stuck thread would hang the test, and destroying a joinable std::thread terminates
    // the process, so after the limit the thread is let go and false is returned. The future of a
    // packaged_task does not block in its destructor, unlike one from std::async.
    if (done.wait_for(kWaitLimit) != std::future_status::ready)
    {
        thread.detach();
        return false;
    }
    thread.join();
    // Rethrows here, on the calling thread, what the function threw.
    done.get();
    return true;
}

// A reactor that does something at the beginning of a page.
class PageReactor : public OdStaticRxObject<CKvPlPlotReactor>
{
public:
    explicit PageReactor(std::function<void()> atBeginPage = {}) : m_atBeginPage(std::move(atBeginPage)) {}

    void beginPage(CKvPlPlotPageInfo&, CKvPlPlotInfo&, bool) override
    {
        ++beginPages;
        // Calling an empty std::function throws, and a reactor made without a callback only counts
        // its pages.
        if (m_atBeginPage)
            m_atBeginPage();
    }

    std::atomic<int> beginPages{0};

private:
    std::function<void()> m_atBeginPage;
};

// A reactor that the host deletes: heap-made, as hosts make them.
class DeletedReactor : public CKvPlPlotReactor
{
public:
    // Counting does nothing, so no smart pointer can delete the object or keep it alive. Only the
    // test's own delete ends it, and a later call into it is a use of freed memory that
    // AddressSanitizer reports.
    void addRef() override {}
    void release() override {}
    void beginPage(CKvPlPlotPageInfo&, CKvPlPlotInfo&, bool) override { ++beginPages; }
    int beginPages = 0;
};

// The device current when the command starts is lent the run's progressor; the job's page
// setup names another device, which the run plots on. A refresh during the run lets go of
// the first device: the command holds it until it has taken its progressor back.
TEST_F(PlotRunTest, ARefreshDuringAPlotOnAnotherDeviceLeavesTheLentDeviceAlive)
{
    manager->setCurrentConfig(L"Recorder File");
    bool hostDone = false;
    PageReactor host(
        [&] {
            // The plot stays inside beginPage until the other thread has refreshed the list. If
            // the refresh needed something the plotting thread holds, the wait would run out and
            // hostDone would stay false.
            hostDone =
                runOnHostThread([&] { manager->refreshList(CKvPlPlotConfigManager::kRefreshFileDevices); });
        });
    CKvPlPlotReactorMgr* reactors = GetPlotReactorMgr();
    reactors->addReactor(&host);
    OdDbPlotSettingsPtr setup = pageSetup(L"Recorder Device");
    const int result = CKvCommandPlotBase::DoPlot(context.get(), setup.get(), layout1, CKvString(), 1, false,
                                                  0, false, true, false, nullptr, nullptr);
    reactors->removeReactor(&host);
    EXPECT_TRUE(hostDone);
    EXPECT_EQ(result, 5100);
    EXPECT_EQ(host.beginPages, 1);
}

TEST_F(PlotRunTest, HostThreadRefreshesClearsAndRemovesReactorsInsideARunningPlot)
{
    CKvPlPlotReactorMgr* reactors = GetPlotReactorMgr();
    CKvPlotterBase* deviceAtStart = manager->GetCurrentDevice();
    PageReactor removed;
    auto* deleted = new DeletedReactor;
    bool hostDone = false;
    PageReactor host(
        [&]
        {
            // The removals may wait only for a call into the reactor being removed. If they waited
            // for the whole event, they would wait for host, which is itself waiting for this
            // thread.
            hostDone = runOnHostThread(
                [&]
                {
                    // The list is replaced, emptied and partly filled again while the page is
                    // open.
                    manager->refreshList(CKvPlPlotConfigManager::kRefreshEverything);
                    manager->clearPrinters(CKvPlPlotConfigManager::kRefreshEverything);
                    manager->refreshList(CKvPlPlotConfigManager::kRefreshFileDevices);
                    reactors->removeReactor(&removed);
                    // The removal has to come before the delete, since the manager would otherwise
                    // go on to call a dead object.
                    reactors->removeReactor(deleted);
                    delete deleted;
                });
        });
    // host is registered ahead of the two others, so its callback takes them off during the very
    // event that would reach them next. Delivery has to notice this between two reactors: removed
    // must end with a count of 0.
    reactors->addReactor(&host);
    reactors->addReactor(&removed);
    reactors->addReactor(deleted);

    OdDbPlotSettingsPtr setup = pageSetup(L"Recorder File");
    const int result = CKvCommandPlotBase::DoPlot(context.get(), setup.get(), layout1, L"/out/plan", 1, false,
                                                  0, false, true, false, nullptr, nullptr);
    reactors->removeReactor(&host);

    ASSERT_TRUE(hostDone);
    EXPECT_EQ(result, 5100);
    // The device that the run held got every step; the refreshed list is the next run's.
    const std::vector<std::string>& steps = calls();
    // Stepping back three from the end is undefined on a shorter list, so this has to stop the
    // test.
    ASSERT_GE(steps.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(steps.end() - 3, steps.end()),
              (std::vector<std::string>{"EndPage", "EndDocument", "EndPlot"}));
    EXPECT_EQ(removed.beginPages, 0);
    // The clearing took the selected device away, so the manager falls back to its none plotter
    // until a configuration is chosen by name again.
    EXPECT_EQ(manager->GetCurrentDevice(), manager->nonePlotter());
    manager->setCurrentConfig(L"Recorder File");
    EXPECT_NE(manager->GetCurrentDevice(), nullptr);
    EXPECT_NE(manager->GetCurrentDevice(), manager->nonePlotter());
    (void)deviceAtStart;
}

TEST_F(PlotRunTest, ValidatorExtensionKeepsTheConfigurationItAnswersFrom)
{
    OdStaticRxObject<CKvDbPlotSettingsValidatorPEImpl> extension;
    std::atomic<bool> stop{false};
    std::thread refresher(
        [&]
        {
            for (int i = 0; i < 300 && !stop; ++i)
                manager->refreshList(CKvPlPlotConfigManager::kRefreshFileDevices);
        });
    int answered = 0;
    for (int i = 0; i < 300; ++i)
    {
        OdString localName;
        OdGePoint2d size;
        OdDbPlotSettingsValidator2PE::Margins margins{0, 0, 0, 0};
        OdDbPlotSettings::PlotPaperUnits units = OdDbPlotSettings::kMillimeters;
        // The refresher can replace the list between these two calls; a round counts only if both
        // answer.
        if (extension.getLocalMediaName(L"Recorder File", L"ISO_A4", localName) == eOk &&
            extension.getMediaBounds(L"Recorder File", L"ISO_A4", OdDbPlotSettings::k0degrees, size, margins,
                                     units) == eOk)
            ++answered;
        extension.refreshLists();
    }
    // Set before the join so that the refresher leaves at its next check instead of finishing its
    // 300 rounds.
    stop = true;
    refresher.join();
    // How many rounds succeed depends on timing, so one is enough.
    EXPECT_GT(answered, 0);
}

TEST_F(PlotRunTest, RemovingAReactorWaitsForTheEventUnderWayOnAnotherThread)
{
    CKvPlPlotReactorMgr* reactors = GetPlotReactorMgr();
    std::promise<void> entered;
    std::atomic<bool> removed{false};
    bool removedWhileInside = false;
    PageReactor slow(
        [&]
        {
            // A promise can be set only once and throws the second time, so this callback relies
            // on the plot having a single page.
            entered.set_value();
            // Long enough for a removal that does not wait to return meanwhile.
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
            // A removal that returns too early sets removed, which ends the loop at its next 5 ms
            // check. One that waits leaves it false for the full 300 ms.
            while (std::chrono::steady_clock::now() < until && !removed)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            removedWhileInside = removed;
        });
    reactors->addReactor(&slow);
    std::future<void> inside = entered.get_future();
    std::thread remover(
        [&]
        {
            // If the plot never reaches the event, the thread gives up and removed stays false, so
            // the test fails instead of hanging in the join.
            if (inside.wait_for(kWaitLimit) != std::future_status::ready)
                return;
            reactors->removeReactor(&slow);
            removed = true;
        });

    OdDbPlotSettingsPtr setup = pageSetup(L"Recorder File");
    EXPECT_EQ(CKvCommandPlotBase::DoPlot(context.get(), setup.get(), layout1, L"/out/plan", 1, false, 0,
                                         false, true, false, nullptr, nullptr),
              5100);
    remover.join();
    EXPECT_TRUE(removed);
    EXPECT_FALSE(removedWhileInside);
    EXPECT_EQ(slow.beginPages, 1);
}

TEST_F(PlotRunTest, AReactorRemovingItselfInsideItsEventDoesNotWait)
{
    CKvPlPlotReactorMgr* reactors = GetPlotReactorMgr();
    PageReactor* self = nullptr;
    // The callback runs on the thread that delivers the event, so a removal that waited for this
    // event would wait for itself and DoPlot would not return. The callback reads self only when
    // the page begins, after it has been set below.
    PageReactor leaving([&] { reactors->removeReactor(self); });
    self = &leaving;
    reactors->addReactor(&leaving);
    OdDbPlotSettingsPtr setup = pageSetup(L"Recorder File");
    EXPECT_EQ(CKvCommandPlotBase::DoPlot(context.get(), setup.get(), layout1, L"/out/plan", 1, false, 0,
                                         false, true, false, nullptr, nullptr),
              5100);
    EXPECT_EQ(leaving.beginPages, 1);
    const std::vector<CKvPlPlotReactor*> left = GetPlotReactorMgrImp()->reactors();
    EXPECT_EQ(std::find(left.begin(), left.end(), &leaving), left.end());
}
} // namespace
