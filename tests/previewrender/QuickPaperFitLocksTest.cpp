// The print dialog's fit test on a thread of its own takes the locks of a preview render in
// the render's order: while the host paints, it waits before it takes the scene-update lock.

#include "../plot/PlotRunFixture.h"

#include "KvQtPrintSettings.h"

#include "KvDisplayDeviceBase.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
using QuickPaperFitLocksTest = KvPlotTest::PlotRunTest;

TEST_F(QuickPaperFitLocksTest, WhileTheHostPaintsTheFitTestWaitsBeforeItTakesTheSceneLock)
{
    db->LoadFile(KV_SAMPLE_PLAN);
    CKvQtPrintSettings model;
    model.setDatabase(db.get());
    KvRenderTest::resetSceneLock();

    CKvMutex::Locker painting = CKvDisplayDeviceBase::lockDisplayDevicePainting();
    std::atomic<bool> done{false};
    std::thread fit(
        [&]
        {
            QRectF paper, printable, printableMm, plot;
            model.activeLayoutFitsPaper(&paper, &printable, &printableMm, &plot);
            done = true;
        });
    // Long enough for a fit test that did not wait to have taken the scene lock.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(done);
    EXPECT_EQ(KvRenderTest::sceneLockCount(), 0);
    painting.unlock();
    fit.join();
    EXPECT_TRUE(done);
    EXPECT_EQ(KvRenderTest::sceneLockCount(), 1);
    EXPECT_EQ(KvRenderTest::sceneUnlockCount(), 1);
    EXPECT_FALSE(CKvDisplayDeviceBase::IsDisplayDevicePaintingLockedElsewhere());
    model.setDatabase(nullptr);
}
} // namespace
