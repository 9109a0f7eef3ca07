#ifndef KV_ENTITY_PREVIEW_TASKS_H
#define KV_ENTITY_PREVIEW_TASKS_H

#include "KvExportDefs.h"

#include "KvEntityDraggingPreviewModifier.h"
#include "KvGDIContext.h"
#include "KvViewDrawInfo.h"
#include "KvWorkerTask.h"

#include "DbEntity.h"
#include "DbObjectId.h"
#include "OdArray.h"

#include <QImage>
#include <QSharedPointer>

#include <atomic>

class CKvEntityPreviewImpl;
class IKvWorkerThreads;

typedef OdArray<OdDbObjectId, OdMemoryAllocator<OdDbObjectId>> CKvPreviewIdArray;
typedef OdArray<OdSmartPtr<OdDbEntity>, OdObjectsAllocator<OdSmartPtr<OdDbEntity>>> CKvPreviewEntityArray;

// The work of an entity preview: render tasks draw one chunk of its entities each into a
// transparent image on a render thread; the composer task lays finished chunks, in chunk
// order, into the preview's picture.
namespace KvEntityPreviewImpl
{
// Queues a call of the object's slot on its own thread, from a worker thread. The event is
// handed over under Qt's post-event lock, which ThreadSanitizer cannot see: its making is
// left out of the sanitizer's view (the slots read nothing the worker wrote).
void queueCall(QObject* object, const char* slot);

class KVEXPORT_API RenderTask : public CKvWorkerTask
{
    Q_OBJECT

public:
    // A chunk of ids, each given to the modifier (unless it is null) before it is drawn.
    RenderTask(CKvEntityPreviewImpl* owner, QSharedPointer<CKvViewDrawInfo> drawInfo,
               const CKvPreviewIdArray& ids, CKvEntityDraggingPreviewModifier modifier, bool withClip);
    // A chunk of entity objects, drawn as they are.
    RenderTask(CKvEntityPreviewImpl* owner, QSharedPointer<CKvViewDrawInfo> drawInfo,
               const CKvPreviewEntityArray& entities, bool withClip);
    ~RenderTask() override;

    void runBody(const IKvWorkerThreads* workers) override;

    // Hands the chunk image over; the task keeps a null image.
    QImage releaseImage();
    bool hasImage() const { return !m_image.isNull(); }
    bool isPainted() const { return m_painted.load() != 0; }
    void setIsPainted(bool painted) { m_painted = painted ? 1 : 0; }
    bool withClip() const { return m_withClip; }
    int itemCount() const { return m_ids.size() + m_entities.size(); }

    void enterBusyState(QSharedPointer<RenderTask>& self);
    void enterAbortedState(QSharedPointer<RenderTask>& self);
    void enterFinishedState(QSharedPointer<RenderTask>& self);

signals:
    void started();
    void finished();
    void aborted();

private:
    void drawIds(CKvGDIContext& context);
    void drawEntities(CKvGDIContext& context, const CKvViewDrawInfo& info);

    QSharedPointer<CKvViewDrawInfo> m_drawInfo;
    CKvPreviewIdArray m_ids;
    CKvPreviewEntityArray m_entities;
    CKvEntityDraggingPreviewModifier m_modifier;
    QImage m_image;
    CKvEntityPreviewImpl* m_owner;
    std::atomic<int> m_painted{0};
    bool m_withClip;
};

class KVEXPORT_API ComposerTask : public CKvWorkerTask
{
    Q_OBJECT

public:
    explicit ComposerTask(CKvEntityPreviewImpl* owner);
    ~ComposerTask() override;

    void runBody(const IKvWorkerThreads* workers) override;
    void enterFinishedState(QSharedPointer<ComposerTask>& self);

private:
    CKvEntityPreviewImpl* m_owner;
};

// The GDI context of a render task: it stops painting once the task is aborted.
class KVEXPORT_API CKvGDIContextWithClip : public CKvGDIContext
{
public:
    explicit CKvGDIContextWithClip(RenderTask* task);
    ~CKvGDIContextWithClip() override;

    bool CheckRegenAbortRoutine() const override;
    // Clips to the output rectangle (the view's viewport at the preview's scale).
    void BeginUpdate(const CKvViewDrawInfo& drawInfo) override;

private:
    RenderTask* m_task;
};

// For a picture larger than the view: no clip to the view's viewport.
class KVEXPORT_API CKvGDIContextNoClip : public CKvGDIContextWithClip
{
public:
    explicit CKvGDIContextNoClip(RenderTask* task);
    ~CKvGDIContextNoClip() override;

    void BeginUpdate(const CKvViewDrawInfo& drawInfo) override;
};
} // namespace KvEntityPreviewImpl

#endif
