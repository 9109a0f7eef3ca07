#ifndef KV_ENTITY_PREVIEW_IMPL_H
#define KV_ENTITY_PREVIEW_IMPL_H

#include "KvExportDefs.h"

#include "KvEntityPreview.h"
#include "KvEntityPreviewTasks.h"
#include "KvRenderThreadBase.h"
#include "KvSharedQueue.h"
#include "KvWorkers.h"

#include "Ge/GePoint3d.h"

#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QReadWriteLock>
#include <QSharedPointer>

#include <atomic>

class QTimer;

// The entity preview's pools: chunks render on render threads (registered with the drawings
// SDK around each task), the composer runs on a plain worker thread.
typedef TKvWorkers<KvEntityPreviewImpl::RenderTask,
                   TKvWorkerThread<KvEntityPreviewImpl::RenderTask, CKvRenderThreadBase, CKvEmptyLocals>,
                   CKvEmptyLocals>
    CKvEntityPreviewRenderWorkers;
typedef TKvWorkers<KvEntityPreviewImpl::ComposerTask,
                   TKvWorkerThread<KvEntityPreviewImpl::ComposerTask, CKvWorkerThread, CKvEmptyLocals>,
                   CKvEmptyLocals>
    CKvEntityPreviewComposerWorkers;

// The library's entity preview: the picture of the entities a user drags, drawn in chunks on
// the render pool and composed in chunk order on the composer pool while the host repaints.
// Made by CKvEntityPreviewImplFactory; lives on the host's GUI thread, whose event loop runs
// its composer timer and the calls queued to it by the workers.
class KVEXPORT_API CKvEntityPreviewImpl : public QObject, public CKvEntityPreview
{
    Q_OBJECT

public:
    ODRX_DECLARE_MEMBERS(CKvEntityPreviewImpl);

public:
    ~CKvEntityPreviewImpl() override;

    bool Init(const CKvPreviewIdArray& ids, CKvEntityDraggingPreviewModifier modifier,
              const OdGePoint3d* basePoint, double scale) override;
    bool Init(const CKvPreviewEntityArray& entities) override;
    bool Update(const CKvView* view) override;
    void Start() override;
    void Stop() override;
    bool IsPreviewReady() const override;
    bool IsIntermediatePreviewReady() const override;
    const QImage& GetPreview() const override;

    // A transparent premultiplied ARGB image of that size, recycled from the image pool when
    // one of that size waits there; called by render tasks on render threads.
    QImage AllocImage(const QSize& size);
    void ReleaseImage(QImage& image);
    void ComputeTaskSize(unsigned long count);
    // Lays the finished chunks, in chunk order, over the picture; on the composer thread.
    void Compose(KvEntityPreviewImpl::ComposerTask* task);

    size_t taskSize() const { return m_taskSize; }
    size_t composedCount() const { return m_composedCount.load(); }
    size_t dispatchedCount() const { return m_dispatchedCount.load(); }
    double scale() const { return m_scale; }
    QSharedPointer<CKvViewDrawInfo> drawInfo() const { return m_drawInfo; }
    // The render tasks of the current start, in dispatch order.
    QList<QSharedPointer<KvEntityPreviewImpl::RenderTask>> tasks() const;
    int pooledImageCount() const { return m_imagePool.size(); }
    QTimer* composerTimer() const { return m_composerTimer; }

    // Built at load with the automatic thread count and no thread; started by the factory.
    static CKvEntityPreviewRenderWorkers s_RenderWorkers;
    static CKvEntityPreviewComposerWorkers s_ComposerWorkers;

public slots:
    void Update();
    void OnTaskFinished();

protected slots:
    void RepaintGA();
    void EnqueueComposerTask();
    void StartComposerTimer();

protected:
    CKvEntityPreviewImpl();

    // The throttle's clock: milliseconds since the last immediate compose, and its restart.
    virtual qint64 elapsedSinceCompose() const;
    virtual void restartComposeClock();

private:
    // Start's work, under the state lock held for writing.
    void dispatchLocked();
    const CKvPreviewIdArray* usedIds() const;
    int itemCount() const;
    // Whether the pools have workers that could run a task.
    static bool poolsServe();

    CKvPreviewIdArray m_ids;
    CKvPreviewEntityArray m_entities;
    CKvEntityDraggingPreviewModifier m_modifier;
    OdGePoint3d m_basePoint;
    bool m_hasBasePoint = false;
    double m_scale = 1.0;
    QSharedPointer<CKvViewDrawInfo> m_drawInfo;
    std::atomic<size_t> m_composedCount{0};
    std::atomic<size_t> m_dispatchedCount{0};
    size_t m_taskSize = 0;
    // The picture the composer paints into (composer thread), the last finished picture
    // handed over to the GUI thread (behind the image lock), and the picture GetPreview
    // answers (GUI thread only).
    QImage m_composing;
    QImage m_published;
    mutable QImage m_shown;
    mutable QReadWriteLock m_imageLock;
    TKvSharedQueue<KvEntityPreviewImpl::RenderTask, QSharedPointer<KvEntityPreviewImpl::RenderTask>> m_tasks;
    QElapsedTimer m_lastCompose;
    QTimer* m_composerTimer = nullptr;
    QReadWriteLock m_composeGuard;
    mutable QReadWriteLock m_stateLock;
    TKvSharedQueue<QImage, QImage> m_imagePool;
    // Set by Start, cleared by Stop: a compose dispatches the rest only for a started preview.
    std::atomic<bool> m_started{false};
};

#endif
