/*
 * Holds a task's title and the progressor it reports to, and passes the question of cancellation
 * on to that progressor.
 */
#include "KvWorkerTask.h"

CKvWorkerTask::CKvWorkerTask() = default;

CKvWorkerTask::CKvWorkerTask(const CKvString& title, KvProgressorUtils::Progressor* progressor)
    : m_title(title), m_progressor(progressor)
{
}

CKvWorkerTask::~CKvWorkerTask() = default;

void CKvWorkerTask::runBody(const IKvWorkerThreads*) {}

KvProgressorUtils::Progressor* CKvWorkerTask::progressor()
{
    return m_progressor;
}

const CKvString& CKvWorkerTask::title() const
{
    return m_title;
}

bool CKvWorkerTask::isCancelled() const
{
    // A task without a progressor cannot be cancelled and answers false.
    return m_progressor && m_progressor->isCancelled();
}
