#pragma once

#include <QObject>
#include <QSharedPointer>

#include "KvProgressorUtils.h"
#include "KvString.h"
#include "KvWorkerTelemetry.h"

class IKvWorkerThreads;

// The base of the host's tasks: one piece of work that a worker pool runs on one of its
// threads (runBody), or that the host's inline task runner runs on the caller's thread with a
// title and a progressor. Its state record tells every thread how far it got.
class CKvWorkerTask : public QObject
{
    Q_OBJECT

public:
    CKvWorkerTask();
    explicit CKvWorkerTask(const CKvString& title, KvProgressorUtils::Progressor* progressor = nullptr);
    ~CKvWorkerTask() override;

    // The work, run by a worker of the given pool. Long work looks at isAborted() now and then
    // and returns early once it reads true. The base does nothing.
    virtual void runBody(const IKvWorkerThreads* workers);

    CKvWorkerTelemetry& telemetry() { return m_telemetry; }
    const CKvWorkerTelemetry& telemetry() const { return m_telemetry; }
    bool isAwaiting() const { return m_telemetry.isAwaiting(); }
    bool isBusy() const { return m_telemetry.isBusy(); }
    bool hasFinished() const { return m_telemetry.hasFinished(); }
    bool isAborted() const { return m_telemetry.isAborted(); }

    // The pool's state changes of the task. These only move the state record; a task type may
    // hide them (same names, its own pointer type) to add effects.
    template <class T> void enterAwaitState(QSharedPointer<T>&) { m_telemetry.enterAwaitState(); }
    template <class T> void enterBusyState(QSharedPointer<T>&) { m_telemetry.enterBusyState(); }
    template <class T> void enterFinishedState(QSharedPointer<T>&) { m_telemetry.enterFinishedState(); }
    template <class T> void enterAbortedState(QSharedPointer<T>&) { m_telemetry.enterAbortedState(); }

    // The inline task runner's title and progressor (empty and null for pool tasks).
    KvProgressorUtils::Progressor* progressor();
    const CKvString& title() const;
    // Whether the task's progressor reports that the user cancelled.
    bool isCancelled() const;

private:
    CKvWorkerTelemetry m_telemetry;
    CKvString m_title;
    KvProgressorUtils::Progressor* m_progressor = nullptr;
};
