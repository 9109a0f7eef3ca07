/*
 * Derives a pool's automatic thread count from the machine's ideal count or a replaceable source
 * guarded by a mutex.
 */
#include "KvWorkerThreads.h"

#include <QMutex>
#include <QThread>

#include <algorithm>

namespace
{
QMutex g_sourceMutex;
std::function<int()> g_idealThreadCount;
} // namespace

IKvWorkerThreads::~IKvWorkerThreads() = default;

unsigned int IKvWorkerThreads::automaticThreadCount(int idealThreadCount)
{
    const double n = idealThreadCount;
    // The cast truncates: 4 gives 3.00004 and so 3, 2 gives 1, and 8 gives 6, capped at 4.
    const int k = static_cast<int>(n * -0.24999 + n);
    return static_cast<unsigned int>(std::min(std::max(k, 1), 4));
}

unsigned int IKvWorkerThreads::automaticThreadCount()
{
    // The copy lets the source run after the mutex is released, so it may itself replace the
    // source without deadlock.
    std::function<int()> source;
    {
        QMutexLocker lock(&g_sourceMutex);
        source = g_idealThreadCount;
    }
    return automaticThreadCount(source ? source() : QThread::idealThreadCount());
}

void IKvWorkerThreads::setIdealThreadCountSource(std::function<int()> source)
{
    QMutexLocker lock(&g_sourceMutex);
    g_idealThreadCount = std::move(source);
}
