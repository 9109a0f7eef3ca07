// Handing items to idle workers: a parked worker is taken by exactly one producer, collects
// what it was handed, and a worker that leaves its place after being taken still gets it.
#include "WorkerTestSupport.h"

#include "KvHandOver.h"

#include <memory>
#include <set>
#include <vector>

using namespace KvPoolTest;

TEST(HandOver, ParkedWorkersAreHandedOneItemEachAndKeepItThroughTheirUnpark)
{
    TKvHandOver<TaskPtr> handOver;
    const int first = handOver.claimPlace(), second = handOver.claimPlace();
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    ASSERT_NE(first, second);

    // Nobody parked: the item stays with the producer.
    TaskPtr a = task(), b = task(), c = task();
    TaskPtr item = a;
    EXPECT_FALSE(handOver.anyParked());
    EXPECT_FALSE(handOver.handOver(item));
    EXPECT_EQ(item, a);

    // Two parked workers take two items, each its own; a third finds nobody.
    handOver.park(first);
    handOver.park(second);
    TaskPtr forFirst = a, forSecond = b, left = c;
    EXPECT_TRUE(handOver.handOver(forFirst));
    EXPECT_TRUE(handOver.handOver(forSecond));
    EXPECT_FALSE(handOver.handOver(left));
    EXPECT_TRUE(forFirst.isNull() && forSecond.isNull());
    EXPECT_EQ(left, c);
    // Whichever way a worker finds its item, by collecting it while parked or on being
    // taken when it unparks, the two get the two items.
    TaskPtr got1, got2;
    EXPECT_TRUE(handOver.collect(first, got1));
    EXPECT_TRUE(handOver.unpark(second, got2));
    EXPECT_EQ((std::set<TestTask*>{got1.data(), got2.data()}), (std::set<TestTask*>{a.data(), b.data()}));
    TaskPtr none;
    EXPECT_FALSE(handOver.collect(first, none));
    EXPECT_FALSE(handOver.collect(second, none));

    // A worker that unparks untouched gets nothing and is no longer handed items.
    handOver.park(first);
    EXPECT_FALSE(handOver.unpark(first, none));
    EXPECT_TRUE(none.isNull());
    EXPECT_FALSE(handOver.handOver(left));

    handOver.releasePlace(first);
    handOver.releasePlace(second);
}

TEST(HandOver, PlacesRunOutAndComeBack)
{
    TKvHandOver<TaskPtr> handOver;
    std::vector<int> places;
    for (int i = 0; i < TKvHandOver<TaskPtr>::kPlaces; ++i)
        places.push_back(handOver.claimPlace());
    EXPECT_EQ(std::set<int>(places.begin(), places.end()).size(), places.size());
    EXPECT_EQ(handOver.claimPlace(), -1);
    handOver.releasePlace(places[5]);
    EXPECT_EQ(handOver.claimPlace(), places[5]);
    for (int place : places)
        handOver.releasePlace(place);
}

// Producers and parked workers racing: every item reaches exactly one worker.
TEST(HandOver, NoItemIsLostOrDoubledBetweenProducersAndWorkers)
{
    constexpr int kWorkers = 4, kProducers = 2, kPerProducer = 20000;
    TKvHandOver<QSharedPointer<int>> handOver;
    std::atomic<int> handed{0}, keptByProducers{0}, collected{0};
    std::atomic<bool> producing{true};
    std::vector<std::unique_ptr<Call>> calls;
    for (int w = 0; w < kWorkers; ++w)
        calls.push_back(std::make_unique<Call>(
            [&]
            {
                const int place = handOver.claimPlace();
                QSharedPointer<int> item;
                while (producing.load() || handed.load() > collected.load())
                {
                    handOver.park(place);
                    for (int spin = 0; spin < 50 && !handOver.collect(place, item); ++spin)
                        KvSpin::pause();
                    if (item.isNull())
                        handOver.unpark(place, item);
                    if (!item.isNull())
                    {
                        ++collected;
                        item.reset();
                    }
                }
                handOver.releasePlace(place);
            }));
    std::vector<std::unique_ptr<Call>> producers;
    for (int p = 0; p < kProducers; ++p)
        producers.push_back(std::make_unique<Call>(
            [&]
            {
                for (int i = 0; i < kPerProducer; ++i)
                {
                    QSharedPointer<int> item = QSharedPointer<int>::create(i);
                    if (handOver.handOver(item))
                        ++handed;
                    else
                        ++keptByProducers;
                }
            }));
    producers.clear();
    producing = false;
    calls.clear();
    EXPECT_EQ(handed + keptByProducers, kProducers * kPerProducer);
    EXPECT_EQ(collected.load(), handed.load());
    EXPECT_GT(handed.load(), 0);
}

// The queue hands a parked worker the oldest item that waits for a taker, never a newer one,
// and the new item straight away only when nothing waits; a closed queue hands nothing.
TEST(HandOver, TheQueueHandsOutItsOldestWaitingItemFirst)
{
    TKvSharedBlockingQueue<TestTask, TaskPtr> queue;
    const int place = queue.claimPlace();
    // Parks the worker, queues the item and answers what the worker was handed.
    const auto handedOnEnqueue = [&](const TaskPtr& item)
    {
        queue.m_handOver.park(place);
        queue.enqueue(item);
        TaskPtr got;
        if (!queue.m_handOver.collect(place, got))
            EXPECT_FALSE(queue.m_handOver.unpark(place, got));
        return got;
    };
    TaskPtr a = task(), b = task(), c = task();

    queue.enqueue(a); // nobody parked: listed, with its permit
    EXPECT_EQ(handedOnEnqueue(b), a);
    EXPECT_EQ(queue.size(), 1);
    EXPECT_EQ(queue.m_items.available(), 1);

    // b waits with its permit: c is listed behind it, b handed out.
    EXPECT_EQ(handedOnEnqueue(c), b);
    EXPECT_EQ(queue.dequeue(), c);
    ASSERT_TRUE(queue.m_items.tryAcquire());

    // Nothing waits: the new item goes to the parked worker without the list.
    EXPECT_EQ(handedOnEnqueue(a), a);
    EXPECT_EQ(queue.size(), 0);
    EXPECT_EQ(queue.m_items.available(), 0);

    queue.close(0);
    EXPECT_TRUE(handedOnEnqueue(b).isNull());
    EXPECT_EQ(queue.size(), 1);
    queue.releasePlace(place);
}
