/*
 * Checks that work handed to the main thread runs there and is finished when the call returns,
 * first from the main thread itself and then from a worker thread while the main thread processes
 * events.
 */
#include "KvThreadUtils.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <memory>
#include <thread>

// Work handed to the main thread from another one runs there, and the caller waits for it.
TEST(KvThreadUtilsTest, ExecuteInMainThreadRunsOnTheMainThreadAndWaits)
{
    std::unique_ptr<QCoreApplication> app;
    // QCoreApplication keeps references to argc and argv, so they are static and outlive it.
    static int argc = 1;
    static char name[] = "test_kernel";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        app.reset(new QCoreApplication(argc, argv));
    QThread* mainThread = QCoreApplication::instance()->thread();

    // On the main thread the work runs at once.
    QThread* ranOn = nullptr;
    // No event loop is running here, so the call must run the work directly. Queued work would
    // never be reached.
    KvThreadUtils::Task::StaticExecuteInMainThread([&] { ranOn = QThread::currentThread(); }, true, true);
    EXPECT_EQ(ranOn, mainThread);

    ranOn = nullptr;
    std::atomic<bool> returned{false};
    bool ranBeforeReturn = false;
    std::thread worker(
        [&]
        {
            KvThreadUtils::Task::StaticExecuteInMainThread([&] { ranOn = QThread::currentThread(); }, true,
                                                           true);
            ranBeforeReturn = ranOn != nullptr;
            returned = true;
        });
    QElapsedTimer timer;
    timer.start();
    // The worker waits for work that only this thread can run, so events are processed until it
    // reports back, for at most ten seconds.
    while (!returned && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // After the join, the plain variables written on the other thread can be read here.
    worker.join();
    EXPECT_TRUE(returned);
    EXPECT_TRUE(ranBeforeReturn);
    EXPECT_EQ(ranOn, mainThread);
}
