/*
 * Gives worker threads their frame: run calls a prologue, the body and an epilogue, which are all
 * empty here, and logs an exception that escapes the body. The waiting helpers report to
 * KvThreadAnnotations when a lock, a semaphore or the thread itself changes hands.
 */
#include "KvWorkerThread.h"

#include "KvThreadAnnotations.h"

#include "EdCancel.h"
#include "OdError.h"

#include <QDebug>

#include <exception>

namespace
{
// How long one wait of waitCondition lasts before it tests the predicate again.
constexpr unsigned long kRecheckMs = 20;
} // namespace

CKvWorkerThread::CKvWorkerThread(QObject* parent) : QThread(parent) {}

CKvWorkerThread::~CKvWorkerThread() = default;

void CKvWorkerThread::abortCurrentTask() {}

void CKvWorkerThread::beginAbort() {}

void CKvWorkerThread::endAbort() {}

// The caller must hold the lock. The predicate is tested with it held, and it is held again on
// return, when the predicate is true.
void CKvWorkerThread::waitCondition(IKvWorkerThreads*, QWaitCondition& condition, QReadWriteLock& lock,
                                    std::function<bool()> predicate)
{
    while (!predicate())
    {
        KvThreadAnnotations::releasing(&lock);
        // The time limit makes up for a missed wake-up. Its result is not needed, because the loop
        // tests the predicate anyway.
        condition.wait(&lock, kRecheckMs);
        KvThreadAnnotations::acquired(&lock);
    }
}

void CKvWorkerThread::acquireSemaphore(IKvWorkerThreads*, QSemaphore& semaphore, int n)
{
    semaphore.acquire(n);
    KvThreadAnnotations::acquired(&semaphore);
}

void CKvWorkerThread::run()
{
    // The prologue and epilogue stand outside the try block, so they must not throw. The epilogue
    // also runs after a body that failed.
    runPrologue();
    // Nothing may leave a thread's entry: what a worker loop lets through is logged here.
    try
    {
        runBody();
    }
    catch (const OdError& e)
    {
        qDebug() << "CKvWorkerThread::run: exception caught: OdError '"
                 << QString::fromStdWString(e.description().c_str()) << "'.";
    }
    catch (const OdEdCancel&)
    {
        qDebug() << "CKvWorkerThread::run: exception caught: OdEdCancel";
    }
    catch (const std::exception& e)
    {
        qDebug() << "CKvWorkerThread::run: exception caught:" << e.what();
    }
    catch (...)
    {
        qDebug() << "CKvWorkerThread::run: unknown exception caught";
    }
    runEpilogue();
    // Comes last, so the epilogue's work is covered too; waitFinished reports the matching acquire
    // once the thread has ended.
    KvThreadAnnotations::releasing(this);
}

void CKvWorkerThread::waitFinished()
{
    wait();
    KvThreadAnnotations::acquired(this);
}

void CKvWorkerThread::runPrologue() {}

void CKvWorkerThread::runMessagePrologue() {}

void CKvWorkerThread::runBody() {}

void CKvWorkerThread::runMessageEpilogue() {}

void CKvWorkerThread::runMessageErrorEpilogue() {}

void CKvWorkerThread::runEpilogue() {}
