/*
 * Draws a preview of many entities in the background and shows it growing. Init stores the items,
 * Update derives the drawing setup from a view, and Start cuts the items into render tasks; Init
 * and Update discard earlier work through Stop, so they are called in that order. A finished task
 * leads through OnTaskFinished and a timer to a composer task, and Compose paints finished chunks
 * in item order, publishes the picture and asks for a repaint. m_stateLock guards starting and
 * dispatching, m_imageLock the published picture.
 */
#include "KvEntityPreviewImpl.h"

#include "KvSystemServices.h"
#include "KvThreadAnnotations.h"
#include "KvView.h"
#include "KvViewImpl.h"

#include <QMetaObject>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>

ODRX_CONS_DEFINE_MEMBERS(CKvEntityPreviewImpl, CKvEntityPreview, RXIMPL_CONSTR)

// The pools are defined with the other static objects of preview rendering
// (KvRenderThreadBase.cpp), after the lock their render threads unregister under.

namespace
{
// Serves both as the timer's delay and as the least pause between composes enqueued directly.
const int kComposeIntervalMs = 50;
const size_t kMaxTaskSize = 4096;
} // namespace

CKvEntityPreviewImpl::CKvEntityPreviewImpl() : QObject(nullptr)
{
    m_lastCompose.start();
    m_composerTimer = new QTimer(this);
    m_composerTimer->setSingleShot(true);
    m_composerTimer->setInterval(kComposeIntervalMs);
    connect(m_composerTimer, &QTimer::timeout, this, &CKvEntityPreviewImpl::EnqueueComposerTask,
            Qt::QueuedConnection);
}

CKvEntityPreviewImpl::~CKvEntityPreviewImpl()
{
    // The timer goes first, so it cannot enqueue another composer task while Stop is ending the
    // work.
    delete m_composerTimer;
    m_composerTimer = nullptr;
    Stop();
}

// Both pools are needed: without a composer, rendered chunks would never reach the picture.
bool CKvEntityPreviewImpl::poolsServe()
{
    return s_RenderWorkers.slotCount() > 0 && s_ComposerWorkers.slotCount() > 0;
}

// Null tells the caller to use m_entities; each Init clears the list it does not fill.
const CKvPreviewIdArray* CKvEntityPreviewImpl::usedIds() const
{
    return m_ids.isEmpty() ? nullptr : &m_ids;
}

int CKvEntityPreviewImpl::itemCount() const
{
    return m_ids.isEmpty() ? m_entities.size() : m_ids.size();
}

void CKvEntityPreviewImpl::ComputeTaskSize(unsigned long count)
{
    // Pools without a worker (vetoed by the host, or emptied at shut-down) count as one.
    const unsigned long threads = std::max<unsigned long>(1, s_RenderWorkers.slotCount());
    // Aims at about eight chunks per worker: 1000 items on 4 workers give 1000 / 4 / 8 = 31. Ten
    // items would give 0 and are raised to 1, because dispatchLocked would never advance with 0; a
    // million give 31250 and are cut to 4096.
    m_taskSize = std::min<size_t>(std::max<size_t>(count / threads / 8, 1), kMaxTaskSize);
}

bool CKvEntityPreviewImpl::Init(const CKvPreviewIdArray& ids, CKvEntityDraggingPreviewModifier modifier,
                                const OdGePoint3d* basePoint, double scale)
{
    // While m_started is set, a composer may dispatch from the list and chunk size replaced below,
    // so the old preview ends first.
    Stop();
    ComputeTaskSize(ids.size());
    m_ids = ids;
    m_entities.clear();
    m_modifier = std::move(modifier);
    m_scale = scale;
    // The flag decides whether Update uses m_basePoint, which keeps its former value when none is
    // given.
    m_hasBasePoint = basePoint != nullptr;
    if (basePoint)
        m_basePoint = *basePoint;
    return !m_ids.isEmpty();
}

bool CKvEntityPreviewImpl::Init(const CKvPreviewEntityArray& entities)
{
    Stop();
    ComputeTaskSize(entities.size());
    m_ids.clear();
    m_entities = entities;
    // Resets what an earlier Init with ids may have left, as entities come without modifier, scale
    // or base point.
    m_modifier = CKvEntityDraggingPreviewModifier();
    m_scale = 1.0;
    m_hasBasePoint = false;
    return !m_entities.isEmpty();
}

bool CKvEntityPreviewImpl::Update(const CKvView* view)
{
    Stop();
    const double s = m_scale;
    // Without a view there is nothing to draw with: Start then dispatches nothing.
    QSharedPointer<CKvViewDrawInfo> info = view ? QSharedPointer<CKvViewDrawInfo>::create() : nullptr;
    // Shared before it is filled, which works because dispatching stays off between Stop and
    // Start.
    m_drawInfo = info;
    if (view)
    {
        info->InitializeDatabase(view->viewportObjectId());
        info->InitializeFromKvView(view);
        // Render tasks may outlive the host's view: they draw from the matrices alone.
        info->SetView(nullptr);
        info->SetPlotTransparency(GetKvSystemServices()->entityPreviewTransparency() == 1);

        const bool perspective = view->isPerspective();
        // A base point replaces the eye; a perspective view at scale 1 keeps its own position;
        // other views get the shifted one.
        OdGePoint3d eye = view->position();
        if (m_hasBasePoint)
            eye = m_basePoint;
        else if (!(std::fabs(s - 1.0) <= 1e-10 && perspective))
        {
            // Centre the picture on the visible part of the screen.
            const OdGsDCRectDouble visible = view->visibleScreenRect();
            OdGsDCPoint lowerLeft, upperRight;
            view->screenRect(lowerLeft, upperRight);
            // Offset between the two centres in screen units: a visible range of 0 to 800 on a
            // screen of 0 to 1000 gives 400 - 500 = -100.
            const double dx = (visible.m_min.x + visible.m_max.x) / 2.0 -
                              (double(lowerLeft.x) + double(upperRight.x)) / 2.0;
            const double dy = (visible.m_min.y + visible.m_max.y) / 2.0 -
                              (double(lowerLeft.y) + double(upperRight.y)) / 2.0;
            const OdGeMatrix3d worldToEye = view->viewingMatrix();
            const OdGeMatrix3d eyeToWorld = worldToEye.inverse();
            const OdGeMatrix3d eyeToScreen = view->getEyeToScreenMatrix();
            // Read from right to left: the position goes from world to eye to screen, is shifted
            // there, and returns the same way.
            eye = eyeToWorld * eyeToScreen.inverse() * OdGeMatrix3d::translation(OdGeVector3d(dx, dy, 0)) *
                  eyeToScreen * worldToEye * view->position();
        }
        // The target moves along with the eye, which keeps viewing direction and distance.
        info->InitializeView(eye, eye + (view->target() - view->position()), view->upVector(),
                             view->fieldWidth() * s, view->fieldHeight() * s, perspective);
        info->SetExtents(
            OdGeExtents3d(OdGePoint3d(-1e300, -1e300, -1e300), OdGePoint3d(1e300, 1e300, 1e300)));

        const OdGePoint2d output = info->GetOutputSize();
        const OdGePoint2d device = info->GetDeviceSize();
        const double w = output.x, h = output.y, a = device.x, b = device.y;
        const double fw = view->fieldWidth(), fh = view->fieldHeight();
        info->InitializeOutputSize(w * s, h * s);
        // Applied from right to left: divide by the field size, scale to device size with y
        // flipped, then move the origin to the output's centre. With s = 1, a field 10 wide and
        // 800 for both w and a, x = 5 becomes 0.5, 400 and finally 800, the right edge.
        OdGeMatrix3d eyeToOutput = OdGeMatrix3d::translation(OdGeVector3d(w * s / 2, h * s / 2, 0)) *
                                   OdGeMatrix3d::scaling(OdGeVector3d(a * s, -b * s, 1)) *
                                   OdGeMatrix3d::scaling(OdGeVector3d(1 / (fw * s), 1 / (fh * s), 1));
        // As the rightmost factor, the projection acts before the scaling to output.
        if (perspective)
            eyeToOutput = eyeToOutput * view->projectionMatrix();
        info->SetEyeToOutputMatrix(eyeToOutput);
        info->SetEyeToOutputGiven(true);
    }
    // The answer concerns the item list alone, so it can be true even for a null view.
    CKvReadLocker state(&m_stateLock);
    return itemCount() > 0;
}

void CKvEntityPreviewImpl::Start()
{
    CKvWriteLocker state(&m_stateLock);
    m_started = true;
    dispatchLocked();
}

// The caller holds m_stateLock for writing. m_dispatchedCount marks where the next chunk begins,
// so a repeated call continues there and does nothing once all items are out.
void CKvEntityPreviewImpl::dispatchLocked()
{
    // Without a view there is nothing to draw with; without workers nothing would run it.
    if (!m_drawInfo || !poolsServe())
        return;
    const size_t n = static_cast<size_t>(itemCount());
    const bool withClip = m_scale <= 1.0;
    while (m_dispatchedCount.load() < n)
    {
        const size_t first = m_dispatchedCount.load();
        // The last chunk may be short: 100 items in chunks of 31 end with items 93 to 99.
        const size_t end = std::min(n, first + m_taskSize);
        QSharedPointer<KvEntityPreviewImpl::RenderTask> task;
        if (const CKvPreviewIdArray* ids = usedIds())
        {
            CKvPreviewIdArray chunk;
            chunk.reserve(static_cast<unsigned>(end - first));
            for (size_t i = first; i < end; ++i)
                chunk.append((*ids)[static_cast<unsigned>(i)]);
            task = QSharedPointer<KvEntityPreviewImpl::RenderTask>(
                new KvEntityPreviewImpl::RenderTask(this, m_drawInfo, chunk, m_modifier, withClip));
        }
        else
        {
            CKvPreviewEntityArray chunk;
            chunk.reserve(static_cast<unsigned>(end - first));
            for (size_t i = first; i < end; ++i)
                chunk.append(m_entities[static_cast<unsigned>(i)]);
            task = QSharedPointer<KvEntityPreviewImpl::RenderTask>(
                new KvEntityPreviewImpl::RenderTask(this, m_drawInfo, chunk, withClip));
        }
        // Listed before a worker can get it, so a compose started by its end finds it; the list
        // also fixes the painting order.
        m_tasks.enqueue(task);
        s_RenderWorkers.enqueue(task);
        // Rises by the full chunk size even for a short chunk, so 100 items in chunks of 31 end at
        // 124. Comparisons with the item count must allow for the excess.
        m_dispatchedCount.fetch_add(m_taskSize);
    }
}

void CKvEntityPreviewImpl::Stop()
{
    {
        // A compose under way dispatches no more once this is cleared.
        CKvWriteLocker state(&m_stateLock);
        m_started = false;
    }
    // The state lock is already given back here: Compose takes it near its end, and an abort that
    // waited for a composer would otherwise block.
    s_RenderWorkers.abort();
    s_ComposerWorkers.abort();
    m_tasks.clear();
    m_imagePool.clear();
    m_composedCount = 0;
    m_dispatchedCount = 0;
    m_composing = QImage();
    CKvWriteLocker image(&m_imageLock);
    m_published = QImage();
}

bool CKvEntityPreviewImpl::IsPreviewReady() const
{
    CKvReadLocker state(&m_stateLock);
    const int n = itemCount();
    // The count grows by whole chunks and may pass n, hence the >=. An empty preview is never
    // ready.
    return n > 0 && m_composedCount.load() >= static_cast<size_t>(n);
}

bool CKvEntityPreviewImpl::IsIntermediatePreviewReady() const
{
    return m_composedCount.load() != 0;
}

const QImage& CKvEntityPreviewImpl::GetPreview() const
{
    static const QImage emptyImage;
    if (!IsIntermediatePreviewReady())
        return emptyImage;
    // The composer hands finished pictures over; the one answered here belongs to this
    // thread until the next call.
    CKvReadLocker image(&m_imageLock);
    // The returned reference is to m_shown, because the composer may replace m_published as soon
    // as the lock is gone.
    m_shown = m_published;
    return m_shown;
}

QImage CKvEntityPreviewImpl::AllocImage(const QSize& size)
{
    // A pooled image of another size is dropped and a new one made.
    QImage image = m_imagePool.dequeue();
    if (image.isNull() || image.size() != size)
        image = QImage(size, QImage::Format_ARGB32_Premultiplied);
    // Needed in both cases: a reused image holds old pixels, and a new QImage starts
    // uninitialized.
    image.fill(QColor(0, 0, 0, 0));
    return image;
}

void CKvEntityPreviewImpl::ReleaseImage(QImage& image)
{
    m_imagePool.enqueue(image);
}

QList<QSharedPointer<KvEntityPreviewImpl::RenderTask>> CKvEntityPreviewImpl::tasks() const
{
    CKvReadLocker lock(&m_tasks.m_queueLock);
    return m_tasks.m_list;
}

void CKvEntityPreviewImpl::Compose(KvEntityPreviewImpl::ComposerTask* composer)
{
    int composed = 0;
    {
        CKvReadLocker lock(&m_tasks.m_queueLock);
        // Walked through a const reference: the readers must not detach the list.
        const QList<QSharedPointer<KvEntityPreviewImpl::RenderTask>>& list = m_tasks.m_list;
        for (const QSharedPointer<KvEntityPreviewImpl::RenderTask>& task : list)
        {
            if (!task)
                continue;
            // Stops at the first unfinished chunk instead of skipping it, so later items are
            // painted over earlier ones. With chunks 1, 2 and 4 finished, only 1 and 2 are painted
            // now.
            if (!task->hasFinished() || composer->isAborted())
                break;
            if (task->isPainted())
                continue;
            QImage chunk = task->releaseImage();
            if (!chunk.isNull())
            {
                // The first chunk with an image becomes the picture itself; later ones are painted
                // onto it and go back to the pool.
                if (m_composing.isNull())
                    m_composing = chunk;
                else
                {
                    QPainter painter(&m_composing);
                    painter.drawImage(0, 0, chunk);
                    painter.end();
                    ReleaseImage(chunk);
                }
            }
            // Chunks without an image count too, otherwise the preview would never become ready.
            ++composed;
            task->setIsPainted(true);
        }
    }
    if (composed > 0)
    {
        {
            CKvWriteLocker image(&m_imageLock);
            // Both images share pixels until the next painter on m_composing detaches it, so the
            // published picture does not change under a reader.
            m_published = m_composing;
        }
        // Counted once the picture is handed over: a reader that sees the count sees the
        // picture of those chunks.
        m_composedCount.fetch_add(m_taskSize * static_cast<size_t>(composed));
        // Queued because Compose works for a composer task, while widgets may be touched only on
        // the GUI thread.
        KvEntityPreviewImpl::queueCall(this, "RepaintGA");
    }
    // A compose that comes after a Stop (a late timer) leaves the stopped preview alone.
    if (!composer->isAborted())
    {
        CKvWriteLocker state(&m_stateLock);
        // Tested under the lock, since Stop may have cleared it after the abort test above.
        if (m_started.load())
            dispatchLocked();
    }
}

void CKvEntityPreviewImpl::Update() {}

void CKvEntityPreviewImpl::OnTaskFinished()
{
    // A QTimer can be started only from its own thread, so the call is queued to this object's
    // thread.
    QMetaObject::invokeMethod(this, "StartComposerTimer", Qt::QueuedConnection);
}

void CKvEntityPreviewImpl::RepaintGA()
{
    if (CKvDocument* document = ACTIVE_DOCUMENT())
        if (QWidget* widget = document->drawingWidget())
            widget->update();
}

void CKvEntityPreviewImpl::EnqueueComposerTask()
{
    s_ComposerWorkers.enqueue(
        QSharedPointer<KvEntityPreviewImpl::ComposerTask>(new KvEntityPreviewImpl::ComposerTask(this)));
}

void CKvEntityPreviewImpl::StartComposerTimer()
{
    // When another call holds the guard, the direct enqueue is skipped and the timer below still
    // brings a compose.
    if (m_composeGuard.tryLockForWrite())
    {
        // A chunk ending 60 ms after the last direct enqueue is composed at once; one ending after
        // 20 ms waits for the timer.
        if (elapsedSinceCompose() > kComposeIntervalMs)
        {
            EnqueueComposerTask();
            // Only direct enqueues restart this clock; those made by the timer do not.
            restartComposeClock();
        }
        m_composeGuard.unlock();
    }
    if (m_composerTimer)
        m_composerTimer->start(kComposeIntervalMs);
}

qint64 CKvEntityPreviewImpl::elapsedSinceCompose() const
{
    return m_lastCompose.elapsed();
}

void CKvEntityPreviewImpl::restartComposeClock()
{
    m_lastCompose.restart();
}
