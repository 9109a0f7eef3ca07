#include "KvPreviewHandler.h"

#include "KvRenderThreadAllocator.h"
#include "KvRenderThreadBase.h"

#include "KvThreadAnnotations.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

namespace
{
CKvDialogPreviewWorkers* runningPool()
{
    CKvDialogPreviewWorkers* pool = CKvRenderThreadAllocator::global().previewWorkers();
    return pool && pool->isRunning() ? pool : nullptr;
}

// One result of a task on its way to the handler's thread.
class ResultEvent : public QEvent
{
public:
    explicit ResultEvent(const CKvRenderThreadResult& result) : QEvent(kind()), result(result) {}
    static QEvent::Type kind()
    {
        static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
        return type;
    }
    CKvRenderThreadResult result;
};

// Counts the requests under way on a handler.
class RequestScope
{
public:
    explicit RequestScope(int& depth) : m_depth(depth) { ++m_depth; }
    ~RequestScope() { --m_depth; }

private:
    int& m_depth;
};
} // namespace

CKvPreviewHandler::CKvPreviewHandler() : QObject(nullptr) {}

CKvPreviewHandler::~CKvPreviewHandler()
{
    aborting = true;
    // Requests that receivers make while the handler waits here are dropped with it.
    ++m_requestDepth;
    stopAndWait(true);
    m_pending.reset();
    if (task)
        disconnect(task.data(), nullptr, this, nullptr);
    task.reset();
}

QSharedPointer<CKvPreviewTask> CKvPreviewHandler::makeTask()
{
    QSharedPointer<CKvPreviewTask> made(new CKvPreviewTask);
    // Queued by hand, in the order the task sends: the result is posted as an event of its
    // own, which ThreadSanitizer is told about (Qt's event queue orders the post and the
    // delivery out of its sight). The handler outlives every emission: it waits for its
    // task before it goes, and Qt drops the events still posted to it.
    connect(
        made.data(), &CKvPreviewTask::finished, this,
        [this](CKvRenderThreadResult result)
        {
            ResultEvent* event = new ResultEvent(result);
            KvThreadAnnotations::releasing(event);
            QCoreApplication::postEvent(this, event);
        },
        Qt::DirectConnection);
    return made;
}

bool CKvPreviewHandler::takeNested(const QSharedPointer<CKvPreviewTask>& next)
{
    if (m_requestDepth == 0)
        return false;
    // A request made by a receiver while an earlier one waits: queued after it. A later one
    // of the same wait replaces it before it was ever queued.
    m_pending = next;
    return true;
}

void CKvPreviewHandler::startPending()
{
    while (m_pending)
    {
        QSharedPointer<CKvPreviewTask> next;
        next.swap(m_pending);
        abortRender(true);
        task = next;
        reset(true);
        startTask();
    }
}

void CKvPreviewHandler::beginRender(unsigned long requestId, CKvQtPrintSettings& settings,
                                    CKvPreviewParameters& parameters, QSize size, PreviewType type)
{
    if (m_requestDepth > 0)
    {
        QSharedPointer<CKvPreviewTask> next = makeTask();
        next->set(requestId, settings, parameters, size, type);
        takeNested(next);
        return;
    }
    {
        RequestScope scope(m_requestDepth);
        allocateThread();
        task->set(requestId, settings, parameters, size, type);
        startTask();
        startPending();
    }
}

void CKvPreviewHandler::beginRender(unsigned long requestId, OdDbPlotSettings& pageSetup,
                                    CKvPreviewParameters& parameters, double scale, QObject*, PreviewType type)
{
    if (m_requestDepth > 0)
    {
        QSharedPointer<CKvPreviewTask> next = makeTask();
        next->set(requestId, pageSetup, parameters, scale, nullptr, type);
        takeNested(next);
        return;
    }
    {
        RequestScope scope(m_requestDepth);
        allocateThread();
        task->set(requestId, pageSetup, parameters, scale, nullptr, type);
        startTask();
        startPending();
    }
}

bool CKvPreviewHandler::event(QEvent* event)
{
    // The mark comes before the event is read at all (a result event is made on the task's
    // thread).
    KvThreadAnnotations::acquired(event);
    if (event->type() == ResultEvent::kind())
    {
        emit on_preview_task_finished(static_cast<ResultEvent*>(event)->result);
        return true;
    }
    return QObject::event(event);
}

void CKvPreviewHandler::allocateThread()
{
    CKvRenderThreadBase::allocateRenderThreads();
    abortRender(true);
    task.reset();
    task = makeTask();
    reset(true);
}

void CKvPreviewHandler::startTask()
{
    CKvDialogPreviewWorkers* pool = CKvRenderThreadAllocator::global().previewWorkers();
    if (pool && pool->enqueue(task))
        m_queued = task;
}

void CKvPreviewHandler::abortRender(bool wait)
{
    stopAndWait(wait);
}

void CKvPreviewHandler::stopAndWait(bool wait)
{
    aborting = true;
    CKvDialogPreviewWorkers* pool = runningPool();
    if (!task || !pool)
        return;
    task->stopPreviewRendering();
    if (!wait)
        return;
    // A task still waiting in the queue is waited for as well: it would otherwise run after
    // the handler (and perhaps the drawing it reads) has gone.
    while (task && (task->isBusy() || (task == m_queued && task->isAwaiting())) && runningPool())
    {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (task)
            task->stopPreviewRendering();
        QThread::usleep(500);
    }
}

void CKvPreviewHandler::reset(bool wait)
{
    abortRender(wait);
    aborting = false;
    if (task)
        task->settings.enablePreviewRendering();
}

bool CKvPreviewHandler::shouldAcceptMessages() const
{
    return !aborting;
}

void CKvPreviewHandler::resetThread()
{
    if (task)
        task->reset();
}

void CKvDlgPreviewThreadHandler::abortRender(bool wait)
{
    CKvPreviewHandler::abortRender(wait);
}

bool CKvDlgPreviewThreadHandler::isThreadPltPreview() const
{
    return ::isThreadPltPreview();
}
