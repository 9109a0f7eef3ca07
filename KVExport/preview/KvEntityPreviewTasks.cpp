/*
 * Draws chunks of entities into transparent images on worker threads and passes the finished
 * chunks on to be composed. A render task's runBody gets an image from its preview, binds a
 * painter and a drawing context to it, and draws either the ids or the entity objects. On entering
 * the finished state the task queues a call that starts the preview's composer timer; a composer
 * task then runs the preview's Compose on its own worker. The task's abort flag links the parts:
 * the drawing loops and the context both read it, and an aborted chunk leaves no image.
 */
#include "KvEntityPreviewTasks.h"

#include "KvEntityPreviewImpl.h"

#include "AbstractViewPE.h"
#include "DbPlanarEntities.h"
#include "KvThreadAnnotations.h"
#include "OdError.h"

#include <QDebug>
#include <QMetaObject>
#include <QPainter>
#include <QThread>

#include <algorithm>
#include <exception>
#include <memory>

#ifdef KV_THREAD_SANITIZER
// The sanitizer's run-time: the calling thread's memory accesses go unrecorded in between.
extern "C" void AnnotateIgnoreWritesBegin(const char* file, int line);
extern "C" void AnnotateIgnoreWritesEnd(const char* file, int line);
#endif

namespace KvEntityPreviewImpl
{
namespace
{
// Draws one entity; one that throws while it is drawn (a broken entity of a file) is left
// out, and the rest of the chunk is drawn.
void drawGuarded(CKvGDIContext& context, const OdDbEntity* entity)
{
    try
    {
        context.DrawObject(entity);
    }
    catch (const OdError& e)
    {
        qDebug() << "entity preview: entity skipped:" << QString::fromWCharArray(e.description().c_str());
    }
    catch (const std::exception& e)
    {
        qDebug() << "entity preview: entity skipped:" << e.what();
    }
}

// Whether the hatch lies wholly outside the output box (its extents known and valid).
bool hatchOutside(const OdDbHatch* hatch, const OdGeMatrix3d& worldToOutput, double xMin, double yMin,
                  double xMax, double yMax)
{
    OdGeExtents3d extents;
    OdGiExtentsFunc extentsOf = odgiExtentsFunc();
    // Without usable extents the answer is false, so a hatch that can't be measured is drawn
    // rather than lost.
    if (!extentsOf || !extentsOf(hatch, OdGeMatrix3d::kIdentity, extents, nullptr))
        return false;
    const OdGePoint3d lo = extents.minPoint(), hi = extents.maxPoint();
    if (!(hi.x >= lo.x && hi.y >= lo.y && hi.z >= lo.z))
        return false;
    OdGeExtents3d out;
    // The bits of i pick the corner: i = 5 (binary 101) takes hi.x, lo.y, hi.z. All eight are
    // transformed because under a rotated view the two extreme corners alone would not bound the
    // result.
    for (int i = 0; i < 8; ++i)
        out.addPoint(worldToOutput *
                     OdGePoint3d((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z));
    // The comparisons are strict, so a hatch that only touches the edge of the output box still
    // counts as inside.
    return out.maxPoint().x < xMin || out.minPoint().x > xMax || out.maxPoint().y < yMin ||
           out.minPoint().y > yMax;
}
} // namespace

void queueCall(QObject* object, const char* slot)
{
#ifdef KV_THREAD_SANITIZER
    AnnotateIgnoreWritesBegin(__FILE__, __LINE__);
#endif
    QMetaObject::invokeMethod(object, slot, Qt::QueuedConnection);
#ifdef KV_THREAD_SANITIZER
    AnnotateIgnoreWritesEnd(__FILE__, __LINE__);
#endif
}

// m_entities stays empty here; runBody tells the two kinds of chunk apart by whether m_ids has
// items.
RenderTask::RenderTask(CKvEntityPreviewImpl* owner, QSharedPointer<CKvViewDrawInfo> drawInfo,
                       const CKvPreviewIdArray& ids, CKvEntityDraggingPreviewModifier modifier, bool withClip)
    : m_drawInfo(std::move(drawInfo)), m_ids(ids), m_modifier(std::move(modifier)), m_owner(owner),
      m_withClip(withClip)
{
}

RenderTask::RenderTask(CKvEntityPreviewImpl* owner, QSharedPointer<CKvViewDrawInfo> drawInfo,
                       const CKvPreviewEntityArray& entities, bool withClip)
    : m_drawInfo(std::move(drawInfo)), m_entities(entities), m_owner(owner), m_withClip(withClip)
{
}

RenderTask::~RenderTask() = default;

// The swap leaves m_image null, so hasImage turns false and a second call returns a null image.
QImage RenderTask::releaseImage()
{
    QImage image;
    image.swap(m_image);
    return image;
}

void RenderTask::enterBusyState(QSharedPointer<RenderTask>&)
{
    telemetry().enterBusyState();
    if (!isAborted())
        emit started();
}

void RenderTask::enterAbortedState(QSharedPointer<RenderTask>&)
{
    telemetry().enterAbortedState();
    emit aborted();
}

void RenderTask::enterFinishedState(QSharedPointer<RenderTask>&)
{
    telemetry().enterFinishedState();
    // Queued because a QTimer has to be started on the thread it lives on, while this may run on a
    // worker.
    queueCall(m_owner, "StartComposerTimer");
    emit finished();
}

void RenderTask::runBody(const IKvWorkerThreads*)
{
    if (isAborted() || !m_drawInfo)
        return;
    const CKvViewDrawInfo info = *m_drawInfo;
    const OdGePoint2d output = info.GetOutputSize();
    // Rounds to the nearest pixel: 799.6 becomes 800 and 799.4 becomes 799.
    const QSize size(int(output.x + 0.5), int(output.y + 0.5));
    QImage image = m_owner->AllocImage(size);
    QPainter painter(&image);
    std::unique_ptr<CKvGDIContextWithClip> context(m_withClip ? new CKvGDIContextWithClip(this)
                                                              : new CKvGDIContextNoClip(this));
    // Painter and antialiasing flag are set before BeginUpdate, whose overrides read them back to
    // set the clip or the text hint.
    context->SetPainter(&painter);
    context->SetUseTextAntialiasing(false);
    context->BeginUpdate(info);
    try
    {
        if (!m_ids.isEmpty())
            drawIds(*context);
        else
            drawEntities(*context, info);
    }
    catch (const OdEdCancel&)
    {
        // Stopped while an entity was drawn: the chunk is dropped below.
    }
    context->EndUpdate();
    // Ended before the image is stored: copying a QImage that is still being painted on makes a
    // deep copy instead of sharing the pixels.
    painter.end();
    // m_image is set only for a complete chunk, so a half-drawn picture never shows up through
    // hasImage.
    if (!isAborted())
        m_image = image;
}

void RenderTask::drawIds(CKvGDIContext& context)
{
    for (const OdDbObjectId& id : m_ids)
    {
        if (isAborted())
            return;
        OdDbEntityPtr entity = OdDbEntity::cast(id.openObject(OdDb::kForRead));
        if (entity.isNull())
            continue;
        if (m_modifier.IsNull())
        {
            drawGuarded(context, entity.get());
            continue;
        }
        CKvEntityDraggingPreviewModifier::Result drawn;
        try
        {
            // The modifier gets a clone, since the entity itself is open only for reading and must
            // stay unchanged in the drawing.
            OdDbEntityPtr copy = OdDbEntity::cast(entity->clone());
            if (copy.isNull())
                continue;
            drawn = m_modifier(copy);
        }
        catch (const OdError&)
        {
            continue;
        }
        catch (const std::exception& e)
        {
            qDebug() << "entity preview: entity skipped:" << e.what();
            continue;
        }
        // The modifier may return several entities for one, or none; null entries are passed over.
        for (const OdSmartPtr<OdDbEntity>& each : drawn)
            if (!each.isNull())
                drawGuarded(context, each.get());
    }
}

void RenderTask::drawEntities(CKvGDIContext& context, const CKvViewDrawInfo& info)
{
    const OdGsDCRectDouble& rect = info.GetOutputRect();
    // The rectangle's corners may come in either order, for instance with y running from 600 down
    // to 0, so they are sorted before the comparison.
    const double xMin = std::min(rect.m_min.x, rect.m_max.x), xMax = std::max(rect.m_min.x, rect.m_max.x);
    const double yMin = std::min(rect.m_min.y, rect.m_max.y), yMax = std::max(rect.m_min.y, rect.m_max.y);
    // The right-hand matrix applies first: world to eye, then eye to output.
    const OdGeMatrix3d worldToOutput = info.GetEyeToOutputMatrix() * info.GetWorldToEyeMatrix();
    for (const OdSmartPtr<OdDbEntity>& entity : m_entities)
    {
        if (isAborted())
            return;
        if (entity.isNull())
            continue;
        if (entity->entityKind() == OdDb::kEntityHatch &&
            hatchOutside(static_cast<const OdDbHatch*>(entity.get()), worldToOutput, xMin, yMin, xMax, yMax))
            continue;
        drawGuarded(context, entity.get());
    }
}

ComposerTask::ComposerTask(CKvEntityPreviewImpl* owner) : m_owner(owner) {}

ComposerTask::~ComposerTask() = default;

void ComposerTask::runBody(const IKvWorkerThreads*)
{
    // This lowers the whole worker thread, not just this task, and nothing here raises it again.
    QThread::currentThread()->setPriority(QThread::LowPriority);
    if (m_owner)
        m_owner->Compose(this);
}

void ComposerTask::enterFinishedState(QSharedPointer<ComposerTask>&)
{
    telemetry().enterFinishedState();
}

CKvGDIContextWithClip::CKvGDIContextWithClip(RenderTask* task) : CKvGDIContext(true), m_task(task) {}

CKvGDIContextWithClip::~CKvGDIContextWithClip() = default;

// A context without a task reports no abort.
bool CKvGDIContextWithClip::CheckRegenAbortRoutine() const
{
    return m_task && m_task->isAborted();
}

void CKvGDIContextWithClip::BeginUpdate(const CKvViewDrawInfo& drawInfo)
{
    // The base call comes first, so that the clip set below is the one in force when drawing
    // starts.
    CKvGDIContext::BeginUpdate(drawInfo);
    if (QPainter* painter = GetPainter())
    {
        const OdGsDCRectDouble& r = drawInfo.GetOutputRect();
        painter->setClipRect(QRectF(QPointF(std::min(r.m_min.x, r.m_max.x), std::min(r.m_min.y, r.m_max.y)),
                                    QPointF(std::max(r.m_min.x, r.m_max.x), std::max(r.m_min.y, r.m_max.y))));
    }
}

CKvGDIContextNoClip::CKvGDIContextNoClip(RenderTask* task) : CKvGDIContextWithClip(task) {}

CKvGDIContextNoClip::~CKvGDIContextNoClip() = default;

void CKvGDIContextNoClip::BeginUpdate(const CKvViewDrawInfo& drawInfo)
{
    // Not clipped to the view's viewport: the picture is larger than the view.
    CKvGsMetafileContext::BeginUpdate(drawInfo);
    // runBody turns text antialiasing off before this call, so the hint is cleared for its
    // pictures.
    if (QPainter* painter = GetPainter())
        painter->setRenderHint(QPainter::TextAntialiasing, GetUseTextAntialiasing());
}
} // namespace KvEntityPreviewImpl
