// The entity preview with real entities of the sample plan: what it draws against a plot of
// the same entities through the same view, how it cuts and composes the chunks, its throttle,
// Stop, and the pools it runs on (start-up, shut-down, the host's veto).
#include "DragFixture.h"

#include "KvEntityPreviewImpl.h"
#include "KvEntityPreviewImplFactory.h"
#include "KvPlotMain.h"

#include "KvDatabase.h"
#include "KvExportHostTestSupport.h"
#include "KvHostProgram.h"
#include "KvKernelTestSupport.h"
#include "DbCurves.h"
#include "DbPlanarEntities.h"
#include "RxObjectImpl.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace KvDrag;

namespace
{
const int kWidth = 400;
const int kHeight = 300;

CKvDatabasePtr& samplePlan()
{
    static CKvDatabasePtr db = CKvHostProgram::loadDrawing(CKvString(KV_SAMPLE_PLAN));
    return db;
}

// Pixels with ink (alpha above half) in a and not in b.
int inkOnlyIn(const QImage& a, const QImage& b)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (qAlpha(a.pixel(x, y)) > 127 && (b.isNull() || qAlpha(b.pixel(x, y)) <= 127))
                ++n;
    return n;
}

int ink(const QImage& image)
{
    return inkOnlyIn(image, QImage());
}

// A preview whose throttle reads a clock of the test's.
class ClockedPreview : public CKvEntityPreviewImpl
{
public:
    qint64 elapsed = 0;
    int restarts = 0;
    void startComposerTimer() { QMetaObject::invokeMethod(this, "StartComposerTimer", Qt::DirectConnection); }

protected:
    qint64 elapsedSinceCompose() const override { return elapsed; }
    void restartComposeClock() override
    {
        ++restarts;
        elapsed = 0;
    }
};

OdDbEntityPtr solid(double x0, double y0, double x1, double y1, OdInt16 colour)
{
    OdDbSolidPtr s = OdDbSolid::createObject();
    s->setPointAt(0, OdGePoint3d(x0, y0, 0));
    s->setPointAt(1, OdGePoint3d(x1, y0, 0));
    s->setPointAt(2, OdGePoint3d(x0, y1, 0));
    s->setPointAt(3, OdGePoint3d(x1, y1, 0));
    s->setColorIndex(colour);
    return s;
}

class EntityPreviewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KvKernelTest::resetHost();
        IKvWorkerThreads::setIdealThreadCountSource([] { return 8; }); // four render threads
        ASSERT_FALSE(samplePlan().isNull());
        CKvPlotMain::init();
    }

    void TearDown() override
    {
        CKvPlotMain::uninit();
        IKvWorkerThreads::setIdealThreadCountSource(nullptr);
        KvKernelTest::resetHost();
    }

    static OdSmartPtr<CKvEntityPreviewImpl> createPreview()
    {
        return CKvEntityPreviewImpl::cast(CKvEntityPreview::Factories().at(0)->CreatePreview().get());
    }

    static void setRenderThreads(unsigned int count)
    {
        CKvEntityPreviewImpl::s_RenderWorkers.stop(IKvWorkerThreads::JoinAndAbort);
        CKvEntityPreviewImpl::s_RenderWorkers.start(count);
    }
};

// A drag of the furniture by a displacement: once ready, the picture shows the moved
// entities as a plot of them through the same view does (colours, line weights, text).
TEST_F(EntityPreviewTest, FullDragLooksLikeAPlotOfTheMovedEntities)
{
    for (const char* layer : {"FURNITURE", "TEXT", "PLANTS"})
    {
        SCOPED_TRACE(layer);
        const IdArray ids = layerEntities(samplePlan().get(), OdString(layer));
        ASSERT_FALSE(ids.isEmpty());
        CKvViewImplPtr view =
            planView(extentsOf(layerEntities(samplePlan().get(), OdString())), kWidth, kHeight);
        const OdGeVector3d move(view->fieldWidth() / 10, -view->fieldHeight() / 20, 0);
        const CKvEntityDraggingPreviewModifier modifier =
            CKvEntityDraggingPreviewModifier::Displacement(move);

        OdSmartPtr<CKvEntityPreviewImpl> preview = createPreview();
        ASSERT_TRUE(preview->Init(ids, modifier, nullptr, 1.0));
        ASSERT_TRUE(preview->Update(view.get()));
        preview->Start();
        ASSERT_TRUE(waitReady(*preview));

        const QImage shown = preview->GetPreview();
        const QImage plot = plotEntities(modified(ids, modifier), view.get(), kWidth, kHeight);
        ASSERT_EQ(shown.size(), plot.size());
        const int plotInk = ink(plot);
        EXPECT_GT(plotInk, 200);
        EXPECT_LE(inkOnlyIn(plot, shown), plotInk / 100);
        EXPECT_LE(inkOnlyIn(shown, plot), plotInk / 100);
        int colourMismatch = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (qAlpha(plot.pixel(x, y)) == 255 && shown.pixel(x, y) != plot.pixel(x, y))
                    ++colourMismatch;
        EXPECT_LE(colourMismatch, plotInk / 100);
        // Undisplaced, the same entities land elsewhere.
        EXPECT_GT(inkOnlyIn(plotEntities(openAll(ids), view.get(), kWidth, kHeight), shown), plotInk / 4);
    }
}

// The entity variant draws the objects as they are; a scale above 1 draws a larger picture
// without the view's clip, centred on the base point of the id variant.
TEST_F(EntityPreviewTest, EntityObjectsAndLargerPictures)
{
    const IdArray ids = layerEntities(samplePlan().get(), OD_T("GRID"));
    CKvViewImplPtr view = planView(extentsOf(ids), kWidth, kHeight);
    OdSmartPtr<CKvEntityPreviewImpl> preview = createPreview();
    ASSERT_TRUE(preview->Init(openAll(ids)));
    ASSERT_TRUE(preview->Update(view.get()));
    preview->Start();
    ASSERT_TRUE(waitReady(*preview));
    const QImage plot = plotEntities(openAll(ids), view.get(), kWidth, kHeight);
    EXPECT_LE(inkOnlyIn(plot, preview->GetPreview()), ink(plot) / 100);
    for (const QSharedPointer<KvEntityPreviewImpl::RenderTask>& task : preview->tasks())
        EXPECT_TRUE(task->withClip());

    const OdGePoint3d base = view->target() + OdGeVector3d(view->fieldWidth() / 4, 0, 0);
    ASSERT_TRUE(preview->Init(ids, CKvEntityDraggingPreviewModifier(), &base, 1.5));
    ASSERT_TRUE(preview->Update(view.get()));
    const QSharedPointer<CKvViewDrawInfo> info = preview->drawInfo();
    EXPECT_DOUBLE_EQ(info->GetOutputSize().x, kWidth * 1.5);
    EXPECT_DOUBLE_EQ(info->GetOutputSize().y, kHeight * 1.5);
    const OdGePoint3d centre = info->GetEyeToOutputMatrix() * info->GetWorldToEyeMatrix() * base;
    EXPECT_NEAR(centre.x, kWidth * 0.75, 1e-6);
    EXPECT_NEAR(centre.y, kHeight * 0.75, 1e-6);
    preview->Start();
    ASSERT_TRUE(waitReady(*preview));
    EXPECT_EQ(preview->GetPreview().size(), QSize(600, 450));
    for (const QSharedPointer<KvEntityPreviewImpl::RenderTask>& task : preview->tasks())
        EXPECT_FALSE(task->withClip());
}

// Without a base point, a parallel view's picture is centred on the visible part of the
// screen; a perspective view at scale 1 keeps the view's own position.
TEST_F(EntityPreviewTest, UpdateCentresThePictureOnTheVisibleScreen)
{
    CKvViewImplPtr view = planView(OdGeExtents3d(OdGePoint3d(0, 0, 0), OdGePoint3d(400, 300, 0)), 400, 300);
    view->SetVisibleScreenRect(OdGsDCRectDouble(OdGePoint2d(200, 300), OdGePoint2d(400, 0)));
    const OdGePoint3d visibleCentre = view->worldToDeviceMatrix().inverse() * OdGePoint3d(300, 150, 0);
    OdSmartPtr<CKvEntityPreviewImpl> preview = createPreview();
    IdArray one;
    one.append(OdDbObjectId());
    preview->Init(one, CKvEntityDraggingPreviewModifier(), nullptr, 1.0);
    preview->Update(view.get());
    QSharedPointer<CKvViewDrawInfo> info = preview->drawInfo();
    OdGePoint3d out = info->GetEyeToOutputMatrix() * info->GetWorldToEyeMatrix() * visibleCentre;
    EXPECT_NEAR(out.x, 200, 1e-6);
    EXPECT_NEAR(out.y, 150, 1e-6);
    EXPECT_TRUE(info->IsEyeToOutputGiven());

    view->setView(OdGePoint3d(220, 150, 500), OdGePoint3d(220, 150, 0), OdGeVector3d::kYAxis, 440, 330,
                  OdGsView::kPerspective);
    preview->Update(view.get());
    info = preview->drawInfo();
    out = info->GetEyeToOutputMatrix() * info->GetWorldToEyeMatrix() * OdGePoint3d(220, 150, 0);
    EXPECT_NEAR(out.x, 200, 1e-6);
    EXPECT_NEAR(out.y, 150, 1e-6);
}

// Task size = min(max(items / threads / 8, 1), 4096); a pool without a worker counts as one
// thread. Start cuts the items into chunks of that size, the last one shorter.
TEST_F(EntityPreviewTest, TaskSizeRuleAndChunks)
{
    struct Case
    {
        unsigned int threads;
        int items;
        size_t taskSize;
        int chunks;
        int lastChunk;
    };
    for (const Case& c : {Case{4, 1000, 31, 33, 8}, Case{4, 10, 1, 10, 1}, Case{1, 100000, 4096, 25, 1696},
                          Case{0, 10, 1, 0, 0}})
    {
        SCOPED_TRACE(c.items);
        OdSmartPtr<CKvEntityPreviewImpl> preview = createPreview();
        setRenderThreads(c.threads);
        IdArray ids;
        for (int i = 0; i < c.items; ++i)
            ids.append(OdDbObjectId()); // ids that cannot be opened: nothing to draw
        preview->Init(ids, CKvEntityDraggingPreviewModifier(), nullptr, 1.0);
        EXPECT_EQ(preview->taskSize(), c.taskSize);
        preview->Update(planView(OdGeExtents3d(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 0)), 16, 16).get());
        preview->Start();
        const auto tasks = preview->tasks();
        ASSERT_EQ(tasks.size(), c.chunks);
        if (c.chunks == 0)
        {
            // No worker to run it: the preview stays empty and Stop answers at once.
            EXPECT_FALSE(preview->IsIntermediatePreviewReady());
            EXPECT_TRUE(preview->GetPreview().isNull());
            preview->Stop();
            continue;
        }
        EXPECT_EQ(tasks.last()->itemCount(), c.lastChunk);
        EXPECT_EQ(preview->dispatchedCount(), c.taskSize * c.chunks);
        preview->Start(); // everything is dispatched already
        EXPECT_EQ(preview->tasks().size(), c.chunks);
        EXPECT_TRUE(waitReady(*preview));
        preview->Stop();
        EXPECT_EQ(preview->composedCount(), 0u);
        EXPECT_EQ(preview->dispatchedCount(), 0u);
        EXPECT_TRUE(preview->tasks().isEmpty());
        EXPECT_EQ(preview->pooledImageCount(), 0);
        EXPECT_FALSE(preview->IsIntermediatePreviewReady());
    }
    OdSmartPtr<CKvEntityPreviewImpl> preview = createPreview();
    IdArray one;
    one.append(OdDbObjectId());
    // No view given (or none since the preview was made): nothing to draw with.
    EXPECT_TRUE(preview->Init(one, CKvEntityDraggingPreviewModifier(), nullptr, 1.0));
    preview->Start();
    EXPECT_TRUE(preview->Update(nullptr));
    preview->Start();
    EXPECT_TRUE(preview->tasks().isEmpty());
    IdArray none;
    EXPECT_FALSE(preview->Init(none, CKvEntityDraggingPreviewModifier(), nullptr, 1.0));
    EXPECT_FALSE(
        preview->Update(planView(OdGeExtents3d(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 0)), 16, 16).get()));
    preview->Start();
    EXPECT_TRUE(preview->tasks().isEmpty());
    EXPECT_FALSE(preview->IsPreviewReady());
}

// Chunks compose in dispatch order whatever order they finish in: a compose stops before the
// first unfinished chunk, and a later chunk covers an earlier one.
TEST_F(EntityPreviewTest, ChunksComposeInOrder)
{
    EntityArray entities;
    entities.append(solid(0, 0, 10, 10, 1)); // red
    entities.append(solid(0, 0, 10, 10, 3)); // green, over the red
    entities.append(solid(0, 0, 5, 5, 5));   // blue, over the green
    CKvViewImplPtr view = planView(OdGeExtents3d(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 10, 0)), 40, 40);
    OdSmartPtr<CKvEntityPreviewImpl> preview = createPreview();
    ASSERT_TRUE(preview->Init(entities));
    ASSERT_EQ(preview->taskSize(), 1u);
    ASSERT_TRUE(preview->Update(view.get()));
    // The render pool holds the chunks; the test runs them in the order 1, 3, 2.
    CKvEntityPreviewImpl::s_RenderWorkers.pause(IKvWorkerThreads::Join);
    preview->Start();
    const auto tasks = preview->tasks();
    ASSERT_EQ(tasks.size(), 3);
    auto run = [](QSharedPointer<KvEntityPreviewImpl::RenderTask> task)
    {
        task->runBody(nullptr);
        task->telemetry().enterFinishedState();
    };
    KvEntityPreviewImpl::ComposerTask composer(preview.get());
    run(tasks[0]);
    run(tasks[2]);
    preview->Compose(&composer);
    EXPECT_EQ(preview->composedCount(), 1u);
    EXPECT_TRUE(tasks[0]->isPainted());
    EXPECT_FALSE(tasks[2]->isPainted());
    EXPECT_TRUE(tasks[2]->hasImage());
    EXPECT_TRUE(preview->IsIntermediatePreviewReady());
    EXPECT_FALSE(preview->IsPreviewReady());
    const QPoint low(10, 30), high(30, 10); // in the small blue square / only in the big ones
    EXPECT_EQ(QColor(preview->GetPreview().pixel(high)), QColor(Qt::red));

    run(tasks[1]);
    preview->Compose(&composer);
    EXPECT_TRUE(preview->IsPreviewReady());
    EXPECT_EQ(QColor(preview->GetPreview().pixel(high)), QColor(Qt::green));
    EXPECT_EQ(QColor(preview->GetPreview().pixel(low)), QColor(Qt::blue));
    // The first chunk became the picture; the later two went back to the image pool.
    EXPECT_EQ(preview->pooledImageCount(), 2);
    const int pooled = preview->pooledImageCount();
    preview->Compose(&composer); // nothing new
    EXPECT_EQ(preview->pooledImageCount(), pooled);
    preview->Stop();
    CKvEntityPreviewImpl::s_RenderWorkers.resume();
}

// One immediate compose per 50 ms and one more 50 ms after the last finished chunk: read
// on the test's clock, the trailing compose seen through the event loop.
TEST_F(EntityPreviewTest, ComposeThrottle)
{
    CKvEntityPreviewImplFactory::Init();
    OdSmartPtr<ClockedPreview> preview = OdRxObjectImpl<ClockedPreview>::createObject();
    EntityArray entities;
    entities.append(solid(0, 0, 10, 10, 1));
    ASSERT_TRUE(preview->Init(entities));
    ASSERT_TRUE(
        preview->Update(planView(OdGeExtents3d(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 10, 0)), 20, 20).get()));

    preview->elapsed = 60;
    preview->startComposerTimer();
    EXPECT_EQ(preview->restarts, 1);
    EXPECT_TRUE(preview->composerTimer()->isActive());
    EXPECT_TRUE(preview->composerTimer()->isSingleShot());
    EXPECT_EQ(preview->composerTimer()->interval(), 50);
    preview->elapsed = 10; // a second chunk 10 ms later: only the timer starts again
    preview->startComposerTimer();
    EXPECT_EQ(preview->restarts, 1);
    EXPECT_TRUE(preview->composerTimer()->isActive());
    preview->elapsed = 50; // not more than 50 ms
    preview->startComposerTimer();
    EXPECT_EQ(preview->restarts, 1);

    // The chunk finishes while no immediate compose is due: the timer's compose takes it.
    preview->elapsed = 0;
    preview->Start();
    EXPECT_TRUE(waitUntil([&] { return preview->IsPreviewReady(); }));
    EXPECT_EQ(preview->restarts, 1);
    EXPECT_TRUE(waitUntil([&] { return !preview->composerTimer()->isActive(); }));
}

// Stop while chunks render: both pools drain, the preview is empty; a compose that comes
// late (the timer, a queued call) dispatches nothing until Start is called again.
TEST_F(EntityPreviewTest, StopDuringRenderingAndLateComposes)
{
    IdArray all = layerEntities(samplePlan().get(), OdString());
    IdArray many;
    for (int i = 0; i < 50; ++i)
        many.append(all);
    CKvViewImplPtr view = planView(extentsOf(all), kWidth, kHeight);
    OdSmartPtr<CKvEntityPreviewImpl> preview = createPreview();
    ASSERT_TRUE(preview->Init(many, CKvEntityDraggingPreviewModifier(), nullptr, 1.0));
    ASSERT_TRUE(preview->Update(view.get()));
    preview->Start();
    QCoreApplication::processEvents();
    preview->Stop();
    EXPECT_EQ(CKvEntityPreviewImpl::s_RenderWorkers.outstanding(), 0);
    EXPECT_EQ(preview->dispatchedCount(), 0u);
    EXPECT_EQ(preview->composedCount(), 0u);
    EXPECT_TRUE(preview->tasks().isEmpty());
    EXPECT_TRUE(preview->GetPreview().isNull());

    QMetaObject::invokeMethod(preview.get(), "EnqueueComposerTask", Qt::DirectConnection);
    QMetaObject::invokeMethod(preview.get(), "StartComposerTimer", Qt::DirectConnection);
    CKvEntityPreviewImpl::s_ComposerWorkers.awaitIdle(0);
    EXPECT_TRUE(waitUntil([&] { return !preview->composerTimer()->isActive(); }));
    CKvEntityPreviewImpl::s_ComposerWorkers.awaitIdle(0);
    EXPECT_EQ(preview->dispatchedCount(), 0u);
    EXPECT_TRUE(preview->tasks().isEmpty());

    ASSERT_TRUE(preview->Init(all, CKvEntityDraggingPreviewModifier(), nullptr, 1.0));
    ASSERT_TRUE(preview->Update(view.get()));
    preview->Start();
    EXPECT_TRUE(waitReady(*preview));
}

// A render task aborted while it draws keeps no image and signals aborted, not finished; its
// context reports the abort.
TEST_F(EntityPreviewTest, AbortWhileDrawingDropsTheChunk)
{
    const IdArray ids = layerEntities(samplePlan().get(), OD_T("PLANTS"));
    OdSmartPtr<CKvEntityPreviewImpl> preview = createPreview();
    ASSERT_TRUE(preview->Init(ids, CKvEntityDraggingPreviewModifier(), nullptr, 1.0));
    ASSERT_TRUE(preview->Update(planView(extentsOf(ids), kWidth, kHeight).get()));
    QSharedPointer<KvEntityPreviewImpl::RenderTask> task;
    int drawn = 0;
    CKvEntityDraggingPreviewModifier abortOnThird(
        [&](OdSmartPtr<OdDbEntity> entity)
        {
            if (++drawn == 3)
                task->enterAbortedState(task);
            CKvEntityDraggingPreviewModifier::Result same;
            same.append(entity);
            return same;
        });
    task = QSharedPointer<KvEntityPreviewImpl::RenderTask>::create(preview.get(), preview->drawInfo(), ids,
                                                                   abortOnThird, true);
    int aborted = 0, finished = 0;
    QObject::connect(task.get(), &KvEntityPreviewImpl::RenderTask::aborted, [&] { ++aborted; });
    QObject::connect(task.get(), &KvEntityPreviewImpl::RenderTask::finished, [&] { ++finished; });
    task->runBody(nullptr);
    EXPECT_EQ(drawn, 3);
    EXPECT_FALSE(task->hasImage());
    EXPECT_EQ(aborted, 1);
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(preview->pooledImageCount(), 0);
    KvEntityPreviewImpl::CKvGDIContextNoClip context(task.get());
    EXPECT_TRUE(context.CheckRegenAbort());
}

// An entity that throws while it is drawn is left out; the rest of its chunk is drawn and the
// preview becomes ready.
TEST_F(EntityPreviewTest, AnEntityThatThrowsIsSkipped)
{
    setRenderThreads(1); // one thread: the entities are drawn in order
    const IdArray ids = layerEntities(samplePlan().get(), OD_T("PLANTS"));
    ASSERT_GE(ids.size(), 16u);
    CKvViewImplPtr view = planView(extentsOf(ids), kWidth, kHeight);
    int calls = 0;
    CKvEntityDraggingPreviewModifier secondThrows(
        [&](OdSmartPtr<OdDbEntity> entity)
        {
            if (++calls == 2)
                throw std::runtime_error("broken entity");
            CKvEntityDraggingPreviewModifier::Result same;
            same.append(entity);
            return same;
        });
    OdSmartPtr<CKvEntityPreviewImpl> preview = createPreview();
    ASSERT_TRUE(preview->Init(ids, secondThrows, nullptr, 1.0));
    ASSERT_GT(preview->taskSize(), 2u); // the broken entity shares its chunk
    ASSERT_TRUE(preview->Update(view.get()));
    preview->Start();
    ASSERT_TRUE(waitReady(*preview));
    IdArray rest = ids;
    rest.removeAt(1);
    const QImage plot = plotEntities(openAll(rest), view.get(), kWidth, kHeight);
    EXPECT_GT(ink(plot), 200);
    EXPECT_LE(inkOnlyIn(plot, preview->GetPreview()), ink(plot) / 100);
    EXPECT_GT(inkOnlyIn(plotEntities(openAll(ids), view.get(), kWidth, kHeight), preview->GetPreview()), 0);
}

// Pools without workers (the host's veto, or after the module's shut-down) leave a preview
// empty and every call answers at once; a second start-up makes previews work again.
TEST_F(EntityPreviewTest, PoolsVetoedOrShutDownAndASecondStartUp)
{
    const IdArray ids = layerEntities(samplePlan().get(), OD_T("GRID"));
    CKvViewImplPtr view = planView(extentsOf(ids), 64, 48);
    CKvPlotMain::uninit();
    for (const bool veto : {true, false})
    {
        SCOPED_TRACE(veto);
        KvKernelTest::setKeepsEntityPreviewPools(veto);
        CKvPlotMain::init(); // after a shut-down when not vetoed
        OdSmartPtr<CKvEntityPreviewImpl> preview = createPreview();
        EXPECT_EQ(CKvEntityPreviewImplFactory::PoolsStarted(), !veto);
        ASSERT_TRUE(preview->Init(ids, CKvEntityDraggingPreviewModifier(), nullptr, 1.0));
        EXPECT_EQ(preview->taskSize(), 1u);
        ASSERT_TRUE(preview->Update(view.get()));
        preview->Start();
        if (veto)
        {
            EXPECT_TRUE(preview->tasks().isEmpty());
            EXPECT_FALSE(preview->IsIntermediatePreviewReady());
            preview->Stop();
        }
        else
        {
            EXPECT_TRUE(waitReady(*preview));
            // A preview that outlives the shut-down's pools stays empty from then on.
            CKvEntityPreviewImplFactory::Uninit();
            ASSERT_TRUE(preview->Init(ids, CKvEntityDraggingPreviewModifier(), nullptr, 1.0));
            ASSERT_TRUE(preview->Update(view.get()));
            preview->Start();
            EXPECT_TRUE(preview->tasks().isEmpty());
            CKvEntityPreviewImplFactory::Init();
            preview->Start();
            EXPECT_TRUE(waitReady(*preview));
        }
        preview.release();
        CKvPlotMain::uninit();
        KvKernelTest::setKeepsEntityPreviewPools(false);
    }
    CKvPlotMain::init();
}
} // namespace

namespace
{
OdDbEntityPtr solidHatch(double x0, double y0, double x1, double y1)
{
    OdDbHatchPtr hatch = OdDbHatch::createObject();
    hatch->setPattern(OdDbHatch::kPreDefined, OD_T("SOLID"));
    OdGePoint2dArray loop;
    loop.append(OdGePoint2d(x0, y0));
    loop.append(OdGePoint2d(x1, y0));
    loop.append(OdGePoint2d(x1, y1));
    loop.append(OdGePoint2d(x0, y1));
    hatch->appendLoop(OdDbHatch::kExternal | OdDbHatch::kPolyline, loop, OdGeDoubleArray());
    hatch->setColorIndex(1);
    return hatch;
}

// The entity variant leaves out hatches wholly outside the picture, but never one inside it
// or across its edge.
TEST_F(EntityPreviewTest, HatchCullingKeepsHatchesInsideOrAcrossThePicture)
{
    CKvViewImplPtr view = planView(OdGeExtents3d(OdGePoint3d(0, 0, 0), OdGePoint3d(100, 100, 0)), 100, 100);
    struct Case
    {
        double x0, y0, x1, y1;
        bool ink;
    };
    for (const Case& c :
         {Case{10, 10, 40, 40, true}, Case{-50, 40, 20, 60, true}, Case{500, 500, 600, 600, false}})
    {
        SCOPED_TRACE(c.x0);
        EntityArray entities;
        entities.append(solidHatch(c.x0, c.y0, c.x1, c.y1));
        OdSmartPtr<CKvEntityPreviewImpl> preview = createPreview();
        ASSERT_TRUE(preview->Init(entities));
        ASSERT_TRUE(preview->Update(view.get()));
        preview->Start();
        ASSERT_TRUE(waitReady(*preview));
        EXPECT_EQ(ink(preview->GetPreview()) > 0, c.ink);
    }
}
} // namespace
