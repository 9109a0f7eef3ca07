#ifndef KV_PREVIEW_HANDLER_H
#define KV_PREVIEW_HANDLER_H

#include "KvExportDefs.h"
#include "KvPreviewParameters.h"
#include "KvPreviewTask.h"
#include "KvPreviewTypes.h"
#include "KvRenderThreadResult.h"

#include <QObject>
#include <QSharedPointer>
#include <QSize>

class CKvQtPrintSettings;

// The host's way to ask for preview pictures of a page setup. Each request replaces the one
// before: the running task is stopped and waited for (the application's events keep being
// processed meanwhile, user input excluded), then a new preview task is filled and queued on
// the dialog-preview pool. Results come back on the handler's thread through
// on_preview_task_finished, in the order each task sent them.
//
// Everything is called on the application thread. A receiver that makes a request of its
// own while the handler waits for a task (so inside the call of an earlier request) does not
// lose its place: its request is taken in at once and queued as soon as the earlier request
// has been queued, stopping it, so no task is ever left on the pool without its handler.
class KVEXPORT_API CKvPreviewHandler : public QObject
{
    Q_OBJECT

public:
    CKvPreviewHandler();
    ~CKvPreviewHandler() override;

    virtual void beginRender(unsigned long requestId, CKvQtPrintSettings& settings,
                             CKvPreviewParameters& parameters, QSize size, PreviewType type);
    virtual void beginRender(unsigned long requestId, OdDbPlotSettings& pageSetup, CKvPreviewParameters& parameters,
                             double scale, QObject* object, PreviewType type);
    // Stops the current task; with wait, returns once it is no longer busy.
    virtual void abortRender(bool wait);
    // abortRender, then the handler takes requests again and the task's stop flag is lowered.
    virtual void reset(bool wait);
    virtual bool shouldAcceptMessages() const;
    // The current task's result back to the default record.
    virtual void resetThread();
    // Starts the pool, stops the previous task and makes a new one.
    virtual void allocateThread();
    // Queues the current task on the dialog-preview pool.
    virtual void startTask();

    // The task of the current request (null before the first).
    const QSharedPointer<CKvPreviewTask>& currentTask() const { return task; }

signals:
    void on_preview_task_finished(CKvRenderThreadResult result);

protected:
    bool event(QEvent* event) override;

    QSharedPointer<CKvPreviewTask> task;
    bool aborting = false;

private:
    // A new task whose results the handler relays.
    QSharedPointer<CKvPreviewTask> makeTask();
    // The waiting of abortRender, without the virtual dispatch.
    void stopAndWait(bool wait);
    // Whether a request is being made now (and the call is a nested one).
    bool takeNested(const QSharedPointer<CKvPreviewTask>& next);
    // Queues the requests that receivers made while the handler waited.
    void startPending();

    int m_requestDepth = 0;
    QSharedPointer<CKvPreviewTask> m_pending;
    // The task last accepted by the pool.
    QSharedPointer<CKvPreviewTask> m_queued;
};

// The handler of the print dialog's preview: the base's behaviour, and the host's query
// whether previews plot on their own threads.
class KVEXPORT_API CKvDlgPreviewThreadHandler : public CKvPreviewHandler
{
    Q_OBJECT

public:
    void abortRender(bool wait) override;
    bool isThreadPltPreview() const;
};

#endif
