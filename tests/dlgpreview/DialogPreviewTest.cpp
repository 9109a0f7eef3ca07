// The print dialog's preview on the dialog-preview thread, driven through the handler as the
// host drives it, with page setups of the sample plan: the pictures match the plot of the
// same page setup, a burst of requests ends with the last one's picture and every earlier
// request stopped, a stop ends a render within one more entity, and the render neither
// reads nor changes what the application thread owns while it runs.

#include "../common/CupsTestServer.h"
#include "../common/PreviewPictures.h"
#include "../export/ExportReaders.h"
#include "../plot/PlotRunFixture.h"

#include "KvCUPSSupport.h"
#include "KvCommandPlotBase.h"
#include "KvPlCustomProperties.h"
#include "KvPlPlotReactorMgr.h"
#include "KvPreviewHandler.h"
#include "KvPreviewTask.h"
#include "KvQtPrintSettings.h"
#include "KvRenderThreadAllocator.h"
#include "KvRenderThreadLocals.h"
#include "KvSceneUpdateLock.h"
#include "KvStoppablePreviewPlotter.h"

#include "DbPlotSettingsImpl.h"
#include "KvExportHostTestSupport.h"
#include "DbPlotSettingsValidator.h"
#include "RxObjectImpl.h"
#include "KvRenderTestSupport.h"
#include "KvViewDrawContextImpl.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <thread>

namespace
{
using namespace KvPreviewPictures;
using KvExportTest::identify;

// Whether the result is a request's last one: everything but a live preview's blank page.
bool isFinal(const CKvRenderThreadResult& result)
{
    return result.status != CKvRenderThreadResult::Running;
}

// Whether the result says that its request was stopped.
bool isStopped(const CKvRenderThreadResult& result)
{
    return result.stopped &&
           (result.status == CKvRenderThreadResult::Aborted || result.status == CKvRenderThreadResult::Invalid);
}

// Runs the function on the dialog-preview thread and waits for it.
void onPreviewThread(std::function<void()> work)
{
    class Work : public CKvWorkerTask
    {
    public:
        explicit Work(std::function<void()> work) : m_work(std::move(work)) {}
        void runBody(const IKvWorkerThreads*) override
        {
            m_work();
            m_done = true;
        }
        std::atomic<bool> m_done{false};

    private:
        std::function<void()> m_work;
    };
    CKvRenderThreadBase::allocateRenderThreads();
    QSharedPointer<Work> task(new Work(std::move(work)));
    ASSERT_TRUE(CKvRenderThreadAllocator::global().previewWorkers()->enqueue(task));
    while (!task->m_done)
        QThread::usleep(200);
}

// The progressor of both plotters of the preview thread (null takes it away).
void setPreviewProgressor(KvProgressorUtils::Progressor* progressor)
{
    onPreviewThread(
        [progressor]
        {
            CKvRenderThreadLocals& locals = CKvRenderThreadLocals::forCurrentThread();
            locals.small.plotter->SetProgressor(progressor);
            locals.normal.plotter->SetProgressor(progressor);
        });
}

class DialogPreviewTest : public KvPlotTest::PlotRunTest
{
protected:
    void SetUp() override
    {
        PlotRunTest::SetUp();
        // Pages of a few hundred pixels a side keep the renders quick.
        for (const wchar_t* device : {L"PDF", L"PNG"})
            manager->GetPlotDevice(device)->GetCustomProperties()->SetDPI(50);
        db->LoadFile(KV_SAMPLE_PLAN);
        plan = db->findLayoutNamed(L"Plan");
        ASSERT_FALSE(plan.isNull());
        // The print dialog previews the drawing's current layout.
        db->setCurrentLayout(plan);
        handler.reset(new CKvDlgPreviewThreadHandler);
        QObject::connect(handler.get(), &CKvPreviewHandler::on_preview_task_finished,
                         [this](CKvRenderThreadResult result) { results.push_back(result); });
    }

    void TearDown() override
    {
        handler.reset();
        drain();
        // The thread ends with its render objects, before the drawing and the devices go.
        CKvRenderThreadBase::deallocateRenderThreads();
        PlotRunTest::TearDown();
    }

    // The print dialog's model on the page setup, attached to the drawing.
    std::unique_ptr<CKvQtPrintSettings> modelOf(const OdDbPlotSettingsPtr& setup)
    {
        std::unique_ptr<CKvQtPrintSettings> model(new CKvQtPrintSettings);
        model->assign(static_cast<const OdDbPlotSettings&>(*setup));
        model->setDatabase(db.get());
        return model;
    }

    // Processes events until the condition holds (at most a minute); whether it does.
    bool waitUntil(const std::function<bool()>& condition)
    {
        QElapsedTimer timer;
        timer.start();
        while (!condition())
        {
            if (timer.elapsed() > 60000)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::usleep(200);
        }
        return true;
    }

    // The results of that request, once its final one has come.
    std::vector<CKvRenderThreadResult> resultsOf(int requestId)
    {
        auto final = [this, requestId]
        {
            for (const CKvRenderThreadResult& r : results)
                if (r.requestId == requestId && isFinal(r))
                    return true;
            return false;
        };
        EXPECT_TRUE(waitUntil(final)) << "no final result of request " << requestId;
        std::vector<CKvRenderThreadResult> of;
        for (const CKvRenderThreadResult& r : results)
            if (r.requestId == requestId)
                of.push_back(r);
        return of;
    }

    // Nothing left on the pool, nothing busy.
    bool poolIdle()
    {
        CKvDialogPreviewWorkers* pool = CKvRenderThreadAllocator::global().previewWorkers();
        return !pool || pool->outstanding() == 0;
    }

    void drain()
    {
        waitUntil([this] { return poolIdle(); });
        QCoreApplication::processEvents();
    }

    // The plot of the layout with the page setup on the PNG device.
    QImage plotToPng(const OdDbPlotSettingsPtr& setup, const QString& base)
    {
        OdDbPlotSettingsPtr png = OdDbPlotSettings::createObject();
        png->copyFrom(setup.get());
        OdDbPlotSettingsValidator2::createObject()->setPlotCfgName(png.get(), L"PNG");
        manager->setCurrentConfig(L"PNG");
        EXPECT_EQ(CKvCommandPlotBase::DoPlot(context.get(), png.get(), plan, CKvString(base), 1, false, 0, false,
                                             true, false, nullptr, nullptr),
                  CKvCommandPlotBase::kSuccess);
        EXPECT_TRUE(identify(base + ".png").startsWith("PNG "));
        return QImage(base + ".png");
    }

    OdDbObjectId plan;
    std::unique_ptr<CKvDlgPreviewThreadHandler> handler;
    std::vector<CKvRenderThreadResult> results;
    CKvPreviewParameters parameters;
    QTemporaryDir dir;
};

// A software preview of the plan for the PDF device and for a CUPS queue: the picture is the
// plot of the same page setup, on the sheet the device would print on.
TEST_F(DialogPreviewTest, APreviewShowsTheDrawingOfThePlotOfTheSamePageSetup)
{
    ASSERT_TRUE(dir.isValid());
    manager->RefreshSystemDevicesList(true);
    struct Row
    {
        const wchar_t* device;
        bool cups;
    };
    // The queue's device carries the name the system shows.
    const CKvString queue(KvCupsTestServer::pdfQueueDescription());
    const Row rows[] = {{L"PDF", false}, {queue.c_str(), true}};
    int request = 0;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(KvTest::narrow(CKvString(row.device)));
        if (row.cups && !KvCupsTestServer::unavailableReason().isEmpty())
        {
            ADD_FAILURE() << KvCupsTestServer::unavailableReason().toStdString();
            continue;
        }
        ASSERT_NE(manager->GetPlotDevice(row.device), nullptr);
        if (row.cups)
            manager->GetPlotDevice(row.device)->GetCustomProperties()->SetDPI(50);
        const OdDbPlotSettingsPtr setup = pageSetupOf(plan, row.device);
        std::unique_ptr<CKvQtPrintSettings> model = modelOf(setup);
        manager->setCurrentConfig(row.device);
        handler->beginRender(++request, *model, parameters, QSize(400, 300), SoftwarePreview);
        const std::vector<CKvRenderThreadResult> got = resultsOf(request);
        ASSERT_EQ(got.size(), 1u);
        const CKvRenderThreadResult& result = got[0];
        EXPECT_TRUE(result.started);
        EXPECT_EQ(result.status, CKvRenderThreadResult::Rendered);
        EXPECT_TRUE(result.isOk());
        EXPECT_FALSE(result.stopped);
        ASSERT_FALSE(result.image.isNull());

        const QImage plot = plotToPng(setup, dir.filePath(QString("plot%1").arg(request)));
        ASSERT_FALSE(plot.isNull());
        EXPECT_NEAR(double(result.image.width()) / result.image.height(), double(plot.width()) / plot.height(),
                    0.01);
        EXPECT_GT(inked(result.image), 0.002);
        EXPECT_LT(differingCells(result.image, plot), 0.005);
    }
}

// Fifty requests one after the other, as fast as the host makes them: each stops the one
// before; the last one's picture is the final result, every earlier request that still
// reports ends stopped, and nothing stays on the pool.
TEST_F(DialogPreviewTest, ABurstOfRequestsEndsWithTheLastRequestsPicture)
{
    const OdDbPlotSettingsPtr setup = pageSetupOf(plan, L"PDF");
    // The small preview draws at the page setup's own resolution.
    setup->setShadePlotResLevel(OdDbPlotSettings::kCustom);
    setup->setShadePlotCustomDPI(100);
    std::unique_ptr<CKvQtPrintSettings> model = modelOf(setup);
    manager->setCurrentConfig(L"PDF");
    const int count = 50;
    const PreviewType types[] = {SoftwarePreview, SmallPreview, PreviewType(1)}; // the last is a live one
    for (int request = 1; request <= count; ++request)
        handler->beginRender(request, *model, parameters, QSize(440, 340), types[request % 3]);
    const std::vector<CKvRenderThreadResult> last = resultsOf(count);
    ASSERT_FALSE(last.empty());
    EXPECT_EQ(last.back().status, CKvRenderThreadResult::Rendered);
    EXPECT_FALSE(last.back().image.isNull());
    EXPECT_TRUE(waitUntil([this] { return poolIdle(); }));
    EXPECT_FALSE(handler->currentTask()->isBusy());
    QCoreApplication::processEvents();

    std::map<int, int> finals;
    for (const CKvRenderThreadResult& result : results)
    {
        ASSERT_GE(result.requestId, 1);
        ASSERT_LE(result.requestId, count);
        if (!isFinal(result))
            continue;
        ++finals[result.requestId];
        if (result.requestId < count)
        {
            EXPECT_TRUE(isStopped(result)) << "request " << result.requestId << " status " << result.status;
        }
    }
    // Every request was queued, so every one reports its end, once.
    EXPECT_EQ(finals.size(), size_t(count));
    for (const auto& entry : finals)
        EXPECT_EQ(entry.second, 1) << "request " << entry.first;
}

// The drawing is held at its first entity; the stop raised meanwhile ends the render at the
// next one: the progressor is not polled again (a render going on would poll it 256 entities
// later).
TEST_F(DialogPreviewTest, AStopRaisedWhileAnEntityIsDrawnEndsTheRenderAtTheNextOne)
{
    const OdDbPlotSettingsPtr setup = pageSetupOf(plan, L"PDF");
    std::unique_ptr<CKvQtPrintSettings> model = modelOf(setup);
    manager->setCurrentConfig(L"PDF");
    for (const bool stopIt : {true, false})
    {
        SCOPED_TRACE(stopIt ? "stopped" : "not stopped");
        GateProgressor gate;
        setPreviewProgressor(&gate);
        const int request = stopIt ? 1 : 2;
        handler->beginRender(request, *model, parameters, QSize(400, 300), SoftwarePreview);
        ASSERT_TRUE(gate.waitReached());
        if (stopIt)
        {
            handler->abortRender(false);
        }
        gate.release();
        const std::vector<CKvRenderThreadResult> got = resultsOf(request);
        ASSERT_EQ(got.size(), 1u);
        if (stopIt)
        {
            EXPECT_EQ(gate.polls(), 1);
            EXPECT_EQ(got[0].status, CKvRenderThreadResult::Invalid);
            EXPECT_TRUE(got[0].stopped);
            EXPECT_TRUE(got[0].image.isNull());
            EXPECT_FALSE(handler->shouldAcceptMessages());
            // The task's own record keeps the stop.
            EXPECT_EQ(handler->currentTask()->result.status, CKvRenderThreadResult::Aborted);
        }
        else
        {
            EXPECT_GT(gate.polls(), 1);
            EXPECT_EQ(got[0].status, CKvRenderThreadResult::Rendered);
        }
        drain();
        setPreviewProgressor(nullptr);
    }
}

// An invalid request and a stopped one both report -1 without an image; the stopped flag
// tells them apart.
TEST_F(DialogPreviewTest, AnInvalidRequestIsToldApartFromAStoppedOne)
{
    const OdDbPlotSettingsPtr setup = pageSetupOf(plan, L"PDF");
    std::unique_ptr<CKvQtPrintSettings> model = modelOf(setup);
    for (const unsigned long id : {4294967295ul, 2147483648ul})
    {
        handler->beginRender(id, *model, parameters, QSize(400, 300), SoftwarePreview);
        const int stored = static_cast<int>(static_cast<std::uint32_t>(id));
        const std::vector<CKvRenderThreadResult> got = resultsOf(stored);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_LT(got[0].requestId, 0);
        EXPECT_EQ(got[0].status, CKvRenderThreadResult::Invalid);
        EXPECT_FALSE(got[0].started);
        EXPECT_FALSE(got[0].stopped);
    }
    // The same with a drawing that is gone from the model: no database, nothing stopped.
    model->setDatabase(nullptr);
    handler->beginRender(7, *model, parameters, QSize(400, 300), SoftwarePreview);
    const std::vector<CKvRenderThreadResult> got = resultsOf(7);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].status, CKvRenderThreadResult::Invalid);
    EXPECT_TRUE(got[0].started);
    EXPECT_FALSE(got[0].stopped);
    EXPECT_EQ(handler->currentTask()->result.status, CKvRenderThreadResult::NoDatabase);
}

// A receiver that makes a request while the handler waits for the task of an earlier one:
// its request is queued after the one being made, which it stops; every task ends, and the
// last request is the receiver's.
TEST_F(DialogPreviewTest, ARequestMadeWhileTheHandlerWaitsIsQueuedAfterTheOneBeingMade)
{
    const OdDbPlotSettingsPtr setup = pageSetupOf(plan, L"PDF");
    std::unique_ptr<CKvQtPrintSettings> model = modelOf(setup);
    manager->setCurrentConfig(L"PDF");
    // The result of request 1 stays undelivered until the handler waits inside request 3.
    handler->beginRender(1, *model, parameters, QSize(400, 300), EmptyPreview);
    while (!poolIdle())
        QThread::usleep(200);
    GateProgressor gate;
    setPreviewProgressor(&gate);
    bool nested = false;
    QObject::connect(handler.get(), &CKvPreviewHandler::on_preview_task_finished,
                     [&](CKvRenderThreadResult result)
                     {
                         if (result.requestId != 1 || nested)
                             return;
                         nested = true;
                         gate.release();
                         handler->beginRender(4, *model, parameters, QSize(400, 300), SoftwarePreview);
                     });
    handler->beginRender(2, *model, parameters, QSize(400, 300), SoftwarePreview);
    ASSERT_TRUE(gate.waitReached());
    handler->beginRender(3, *model, parameters, QSize(400, 300), SoftwarePreview);
    EXPECT_TRUE(nested);

    const std::vector<CKvRenderThreadResult> last = resultsOf(4);
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0].status, CKvRenderThreadResult::Rendered);
    EXPECT_TRUE(waitUntil([this] { return poolIdle(); }));
    for (const int stopped : {2, 3})
    {
        const std::vector<CKvRenderThreadResult> got = resultsOf(stopped);
        ASSERT_EQ(got.size(), 1u) << stopped;
        EXPECT_TRUE(isStopped(got[0])) << stopped;
    }
    setPreviewProgressor(nullptr);
}

// While the render runs, the application thread makes another device current and rebuilds
// the list that held the preview's device: the render goes on with the device it was given,
// which stays alive while the render holds it, and the application's current device is left
// as the application set it.
TEST_F(DialogPreviewTest, TheRenderKeepsItsDeviceAndLeavesTheCurrentDeviceAlone)
{
    const OdDbPlotSettingsPtr setup = pageSetupOf(plan, L"PDF");
    std::unique_ptr<CKvQtPrintSettings> model = modelOf(setup);
    manager->setCurrentConfig(L"PDF");
    GateProgressor gate;
    setPreviewProgressor(&gate);
    handler->beginRender(1, *model, parameters, QSize(400, 300), SoftwarePreview);
    ASSERT_TRUE(gate.waitReached());
    manager->setCurrentConfig(L"PNG");
    manager->RefreshCustomDevicesList(true);
    CKvPlotterBase* current = manager->GetCurrentDevice();
    gate.release();
    const std::vector<CKvRenderThreadResult> got = resultsOf(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].status, CKvRenderThreadResult::Rendered);
    EXPECT_FALSE(got[0].image.isNull());
    EXPECT_EQ(manager->GetCurrentDevice(), current);
    drain();
    setPreviewProgressor(nullptr);
}

// The application thread holds the scene-update lock through the library when the request
// is made: the render waits until it is given back instead of running as if it held it.
TEST_F(DialogPreviewTest, TheRenderWaitsForTheSceneUpdateLockOfTheApplicationThread)
{
    class Reactor : public OdStaticRxObject<CKvPlPlotReactor>
    {
    public:
        void beginPlot(CKvPlPlotProgress*, PlotType) override
        {
            releasedFirst = released->load();
            lockedDuringTheRender = CKvViewDrawContextImpl::IsSceneUpdatingLocked();
        }
        std::atomic<bool>* released = nullptr;
        std::atomic<bool> releasedFirst{false};
        std::atomic<bool> lockedDuringTheRender{false};
    };
    const OdDbPlotSettingsPtr setup = pageSetupOf(plan, L"PDF");
    std::unique_ptr<CKvQtPrintSettings> model = modelOf(setup);
    manager->setCurrentConfig(L"PDF");
    std::atomic<bool> released{false};
    Reactor reactor;
    reactor.released = &released;
    GetPlotReactorMgr()->addReactor(&reactor);
    {
        CKvSceneUpdateLock applicationsHold;
        ASSERT_TRUE(applicationsHold.taken());
        handler->beginRender(1, *model, parameters, QSize(400, 300), SoftwarePreview);
        QThread::msleep(200);
        released = true;
    }
    const std::vector<CKvRenderThreadResult> got = resultsOf(1);
    GetPlotReactorMgr()->removeReactor(&reactor);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].status, CKvRenderThreadResult::Rendered);
    EXPECT_TRUE(reactor.releasedFirst);
    EXPECT_TRUE(reactor.lockedDuringTheRender);
    EXPECT_FALSE(CKvViewDrawContextImpl::IsSceneUpdatingLocked());
}

// A reactor removed while the preview thread tells it an event: the removal waits until
// the event has left it, the reactor may then be deleted, and it hears nothing more.
TEST_F(DialogPreviewTest, AReactorRemovedWhileAPreviewRendersIsNotToldAnythingAfterwards)
{
    struct Log
    {
        std::atomic<int> events{0};
        std::atomic<bool> inEvent{false};
        std::mutex mutex;
        std::condition_variable changed;
        bool entered = false;
        bool go = false;
    };
    class Reactor : public OdStaticRxObject<CKvPlPlotReactor>
    {
    public:
        explicit Reactor(Log& log) : m_log(log) {}
        void beginDocument(CKvPlPlotInfo&, const wchar_t*, int, bool, const wchar_t*) override
        {
            m_log.inEvent = true;
            ++m_log.events;
            std::unique_lock<std::mutex> lock(m_log.mutex);
            m_log.entered = true;
            m_log.changed.notify_all();
            m_log.changed.wait_for(lock, std::chrono::seconds(60), [this] { return m_log.go; });
            m_log.inEvent = false;
        }
        void endPlot(CKvPlPlotProgress::PlotCancelStatus) override { ++m_log.events; }

    private:
        Log& m_log;
    };
    const OdDbPlotSettingsPtr setup = pageSetupOf(plan, L"PDF");
    std::unique_ptr<CKvQtPrintSettings> model = modelOf(setup);
    manager->setCurrentConfig(L"PDF");
    Log log;
    std::unique_ptr<Reactor> reactor(new Reactor(log));
    GetPlotReactorMgr()->addReactor(reactor.get());
    handler->beginRender(1, *model, parameters, QSize(400, 300), SoftwarePreview);
    {
        std::unique_lock<std::mutex> lock(log.mutex);
        ASSERT_TRUE(log.changed.wait_for(lock, std::chrono::seconds(60), [&] { return log.entered; }));
    }
    std::atomic<bool> removed{false};
    bool eventLeftFirst = false;
    std::thread remover(
        [&]
        {
            GetPlotReactorMgr()->removeReactor(reactor.get());
            eventLeftFirst = !log.inEvent;
            removed = true;
        });
    QThread::msleep(100);
    EXPECT_FALSE(removed);
    {
        std::lock_guard<std::mutex> lock(log.mutex);
        log.go = true;
        log.changed.notify_all();
    }
    remover.join();
    EXPECT_TRUE(eventLeftFirst);
    reactor.reset();
    const int eventsAtRemoval = log.events;
    const std::vector<CKvRenderThreadResult> got = resultsOf(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].status, CKvRenderThreadResult::Rendered);
    EXPECT_EQ(log.events, eventsAtRemoval);
    EXPECT_EQ(eventsAtRemoval, 1);
}

// The fit of a page setup into a size in pixels, and of a sheet without paper, which has no
// fit: the answer is (0, 0) and the target and the plotter keep what they had.
TEST_F(DialogPreviewTest, TheFitOfAPageSetupIntoASize)
{
    struct Row
    {
        const char* name;
        OdDbPlotSettings::PlotPaperUnits units;
        double width, height;
        int dpi;
        QSize fit;
        QSize answer;
        double scale;
    };
    const Row rows[] = {
        {"pixels", OdDbPlotSettings::kPixels, 1000, 500, 100, QSize(400, 300), QSize(400, 200), 0.4},
        {"millimetres at the custom DPI", OdDbPlotSettings::kMillimeters, 254, 127, 100, QSize(500, 500),
         QSize(500, 250), 0.5},
        {"inches are millimetres too", OdDbPlotSettings::kInches, 254, 127, 100, QSize(500, 500), QSize(500, 250),
         0.5},
        {"no paper width", OdDbPlotSettings::kPixels, 0, 500, 100, QSize(400, 300), QSize(0, 0), -1},
        {"no paper height", OdDbPlotSettings::kMillimeters, 210, 0, 100, QSize(400, 300), QSize(0, 0), -1},
        {"no resolution", OdDbPlotSettings::kMillimeters, 210, 297, 0, QSize(400, 300), QSize(0, 0), -1},
        {"no size to fit into", OdDbPlotSettings::kPixels, 1000, 500, 100, QSize(0, 300), QSize(0, 0), -1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        OdDbPlotSettingsPtr source = OdDbPlotSettings::createObject();
        OdDbPlotSettingsImpl* impl = OdDbPlotSettingsImpl::getImpl(source.get());
        impl->m_paperUnits = OdInt16(row.units);
        impl->m_paperWidth = row.width;
        impl->m_paperHeight = row.height;
        impl->m_marginLeft = 10;
        impl->m_marginTop = 20;
        impl->m_marginRight = 30;
        impl->m_marginBottom = 40;
        source->setShadePlotCustomDPI(OdInt16(row.dpi));
        OdDbPlotSettingsPtr target = OdDbPlotSettings::createObject();
        target->copyFrom(source.get());
        DPI dpi;
        double scale = -1;
        EXPECT_EQ(CKvPreviewTask::computeRenderImageSize(row.fit, source.get(), target.get(), nullptr, &dpi, &scale),
                  row.answer);
        EXPECT_DOUBLE_EQ(scale, row.scale);
        double width = 0, height = 0;
        target->getPlotPaperSize(width, height);
        if (row.scale < 0)
        {
            EXPECT_EQ(width, row.width);
            EXPECT_EQ(height, row.height);
            continue;
        }
        EXPECT_DOUBLE_EQ(dpi.x, row.dpi * row.scale);
        EXPECT_EQ(target->shadePlotResLevel(), OdDbPlotSettings::kCustom);
        if (row.units == OdDbPlotSettings::kPixels)
        {
            EXPECT_EQ(width, 400);
            EXPECT_EQ(height, 200);
            double left = 0, bottom = 0, right = 0, top = 0;
            target->getPlotPaperMargins(left, bottom, right, top);
            EXPECT_EQ(left, 4);
            EXPECT_EQ(top, 8);
            EXPECT_EQ(right, 12);
            EXPECT_EQ(bottom, 16);
        }
    }
}
} // namespace

namespace
{
// Previews on the CUPS queue while the application thread asks the same printer for its
// paper and CUPS for its destinations, as the print dialog does: every call of the render
// into the printer (its printer object and the CUPS calls behind it) holds the locks that the
// application's calls hold, so none meets another half-way (ThreadSanitizer watches).
TEST_F(DialogPreviewTest, APreviewOnACupsQueueSharesThePrinterUnderItsLocks)
{
    KV_REQUIRE_CUPS_TEST_SERVER();
    manager->RefreshSystemDevicesList(true);
    const CKvString queue(KvCupsTestServer::pdfQueueDescription());
    CKvPlotterBase* printer = manager->GetPlotDevice(queue);
    ASSERT_NE(printer, nullptr);
    printer->GetCustomProperties()->SetDPI(50);
    const OdDbPlotSettingsPtr setup = pageSetupOf(plan, queue.c_str());
    std::unique_ptr<CKvQtPrintSettings> model = modelOf(setup);
    manager->setCurrentConfig(queue);
    const CKvExportSettings::Paper a4(QRectF(0, 0, 210, 297), QRectF(5, 5, 200, 287),
                                      OdDbPlotSettings::kMillimeters);
    for (int request = 1; request <= 3; ++request)
    {
        handler->beginRender(request, *model, parameters, QSize(400, 300), SoftwarePreview);
        auto final = [this, request]
        {
            for (const CKvRenderThreadResult& r : results)
                if (r.requestId == request && isFinal(r))
                    return true;
            return false;
        };
        while (!final())
        {
            CKvExportSettings::Paper adjusted;
            DPI dpi{300, 300}, adjustedDpi;
            printer->Prepare(CKvString(), false);
            printer->AdjustPaper(a4, OdDbPlotSettings::k0degrees, L"A4", OdDbPlotSettings::kNormal, dpi, adjusted,
                                 adjustedDpi);
            KvCups::QCUPSSupport cups;
            QCoreApplication::processEvents();
        }
        const std::vector<CKvRenderThreadResult> got = resultsOf(request);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].status, CKvRenderThreadResult::Rendered);
        EXPECT_GT(inked(got[0].image), 0.002);
    }
}
} // namespace

namespace
{
// The live paper preview of a 440 x 340 dialog picture: the blank page of the sheet fitted
// into 400 x 300 goes out first (twice its size, white, status 1), then the same page with the
// drawing in its printable part, which is the plot of the same page setup.
TEST_F(DialogPreviewTest, TheLivePreviewSendsTheBlankPageBeforeThePicture)
{
    ASSERT_TRUE(dir.isValid());
    const OdDbPlotSettingsPtr setup = pageSetupOf(plan, L"PDF");
    setup->setShadePlotResLevel(OdDbPlotSettings::kCustom);
    setup->setShadePlotCustomDPI(100);
    std::unique_ptr<CKvQtPrintSettings> model = modelOf(setup);
    manager->setCurrentConfig(L"PDF");
    handler->beginRender(1, *model, parameters, QSize(440, 340), PreviewType(1));
    const std::vector<CKvRenderThreadResult> got = resultsOf(1);
    ASSERT_EQ(got.size(), 2u);
    const CKvRenderThreadResult& blank = got[0];
    const CKvRenderThreadResult& page = got[1];
    // The A3 sheet fitted into 400 x 300 is 400 x 283 pixels.
    EXPECT_EQ(blank.status, CKvRenderThreadResult::Running);
    EXPECT_EQ(blank.image.size(), QSize(800, 566));
    EXPECT_EQ(inked(blank.image), 0.0);
    EXPECT_EQ(page.status, CKvRenderThreadResult::Rendered);
    EXPECT_TRUE(page.isOk());
    ASSERT_EQ(page.image.size(), blank.image.size());
    EXPECT_GT(inked(page.image), 0.002);
    // The sheet has no margins: the picture fills the page.
    const QImage plot = plotToPng(setup, dir.filePath("plot"));
    ASSERT_FALSE(plot.isNull());
    EXPECT_LT(differingCells(page.image, plot), 0.01);
}

// A page setup whose paper has no size has no page to fit (its factor would be infinite): the
// request ends at once with the dialog's placeholder (for such a sheet the empty picture), as
// an invalid request and not as a stopped one.
TEST_F(DialogPreviewTest, ALivePreviewOfAPaperWithoutSizeEndsWithThePlaceholder)
{
    const OdDbPlotSettingsPtr setup = pageSetupOf(plan, L"PDF");
    std::unique_ptr<CKvQtPrintSettings> model = modelOf(setup);
    model->setPaperSize(0.0, 297.0);
    manager->setCurrentConfig(L"PDF");
    handler->beginRender(1, *model, parameters, QSize(440, 340), PreviewType(1));
    const std::vector<CKvRenderThreadResult> got = resultsOf(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].status, CKvRenderThreadResult::Invalid);
    EXPECT_TRUE(got[0].started);
    EXPECT_FALSE(got[0].stopped);
    EXPECT_EQ(got[0].image, model->previewQuickImageNotAvailable(QSize(440, 340)).image);
}
} // namespace

namespace
{
// The page-setup form of a request: a sheet in pixels is rendered at the request's scale
// (paper, margins and offset multiplied by it), and a request for a hardware render becomes a
// software one while the host vetoes GL.
TEST_F(DialogPreviewTest, ThePageSetupFormRendersAPixelSheetAtItsScale)
{
    OdDbPlotSettingsPtr setup = pageSetupOf(plan, L"PNG");
    OdSmartPtr<OdDbPlotSettingsValidator2> validator = OdDbPlotSettingsValidator2::createObject();
    validator->setPlotPaperUnits(setup.get(), OdDbPlotSettings::kPixels);
    validator->setPlotPaperSize(setup.get(), 300.0, 200.0);
    validator->setPlotPaperMargins(setup.get(), 0.0, 0.0, 0.0, 0.0);
    OdDbPlotSettingsImpl::setDatabase(setup.get(), db.get());
    manager->setCurrentConfig(L"PNG");
    KvKernelTest::setGLPrintContextVetoed(true);
    QSize sizes[2];
    for (int i = 0; i < 2; ++i)
    {
        const double scale = i + 1.0;
        handler->beginRender(i + 1, *setup, parameters, scale, nullptr, HardwarePreview);
        EXPECT_EQ(handler->currentTask()->type, SoftwarePreview);
        const std::vector<CKvRenderThreadResult> got = resultsOf(i + 1);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].status, CKvRenderThreadResult::Rendered);
        EXPECT_GT(inked(got[0].image), 0.002);
        sizes[i] = got[0].image.size();
    }
    EXPECT_EQ(sizes[0], QSize(300, 200));
    EXPECT_EQ(sizes[1], QSize(600, 400));
}
} // namespace
