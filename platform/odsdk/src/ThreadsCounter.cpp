/*
 * Counts threads and keeps a log of the calls made on the counter, which the test hooks read back.
 * Each operation builds an event on the calling thread and passes it to note, which updates the
 * open registrations and appends to the list under one lock. The count itself moves with ++ and --
 * alone; the proc calls leave it as it is and are just logged.
 */
#include "ThreadsCounter.h"

#include "ThreadsCounterTestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>

namespace {

constexpr size_t kMaxEvents = 100000;

struct CounterLog {
  std::mutex mutex;
  std::vector<OdThreadsCounterTest::Event> events;
  std::map<unsigned, int> registered;  // id -> open registrations
  int unbalanced = 0;
  // Read once, when the log is first used; setting the variable later has no effect.
  bool echo = std::getenv("OD_THREADS_COUNTER_LOG") != nullptr;
};

CounterLog& counterLog() {
  // Never destroyed: threads may unregister while the process ends.
  static CounterLog* s = new CounterLog;
  return *s;
}

// Keeps the balance per thread id. If id 7 is increased twice, the first decrease leaves it at 1,
// the second removes it, and a third finds no entry and adds one to unbalanced.
void note(OdThreadsCounterTest::Event event) {
  CounterLog& log = counterLog();
  std::lock_guard<std::mutex> lock(log.mutex);
  if (event.op == "increaseProc") {
    for (unsigned id : event.threads)
      ++log.registered[id];
  } else if (event.op == "decreaseProc") {
    for (unsigned id : event.threads) {
      auto it = log.registered.find(id);
      if (it == log.registered.end()) {
        ++log.unbalanced;
        continue;
      }
      // Entries at zero are dropped, so the map's keys are exactly the threads still registered.
      if (--it->second == 0)
        log.registered.erase(it);
    }
  }
  if (log.echo)
    std::fprintf(stderr, "odThreadsCounter: %s by thread %u, count %u\n", event.op.c_str(), event.callerThread,
                 event.countAfter);
  // The balance above is kept for every call; the list itself only for the first calls, so
  // that long runs do not grow it without end.
  if (log.events.size() < kMaxEvents)
    log.events.push_back(std::move(event));
}

OdThreadsCounterTest::Event makeEvent(const char* op, unsigned countAfter) {
  OdThreadsCounterTest::Event e;
  e.op = op;
  e.callerThread = odGetCurrentThreadId();
  e.countAfter = countAfter;
  return e;
}

}  // namespace

unsigned OdThreadsCounter::operator++() {
  // The value is taken once, so the logged and the returned count agree even if another thread
  // changes the counter in between. The change lies outside the log's lock, so events of two
  // threads may be listed in another order than their counts.
  unsigned n = ++m_count;
  note(makeEvent("++", n));
  return n;
}

unsigned OdThreadsCounter::operator--() {
  unsigned n = --m_count;
  note(makeEvent("--", n));
  return n;
}

void OdThreadsCounter::increaseProc(unsigned nThreads, const unsigned* threadIds, unsigned attributes) {
  OdThreadsCounterTest::Event e = makeEvent("increaseProc", count());
  // Without an id array the event is still logged, but no thread is registered, whatever nThreads
  // says.
  if (threadIds)
    e.threads.assign(threadIds, threadIds + nThreads);
  e.attributes = attributes;
  note(std::move(e));
}

void OdThreadsCounter::decreaseProc(unsigned nThreads, const unsigned* threadIds) {
  OdThreadsCounterTest::Event e = makeEvent("decreaseProc", count());
  if (threadIds)
    e.threads.assign(threadIds, threadIds + nThreads);
  note(std::move(e));
}

void OdThreadsCounter::startThreadProc() { note(makeEvent("startThreadProc", count())); }

void OdThreadsCounter::stopThreadProc() { note(makeEvent("stopThreadProc", count())); }

OdThreadsCounter& odThreadsCounter() {
  static OdThreadsCounter* s = new OdThreadsCounter;
  return *s;
}

unsigned odGetCurrentThreadId() {
  static std::atomic<unsigned> s_next{1};
  // Handed out from 1 upwards when a thread first asks, and fixed for that thread's life. It is
  // not the operating system's thread id.
  thread_local unsigned id = s_next++;
  return id;
}

namespace OdThreadsCounterTest {

std::vector<Event> events() {
  CounterLog& log = counterLog();
  std::lock_guard<std::mutex> lock(log.mutex);
  return log.events;
}

// Leaves the open registrations alone, so a thread registered before the clear can still be taken
// back without counting as unbalanced.
void clearEvents() {
  CounterLog& log = counterLog();
  std::lock_guard<std::mutex> lock(log.mutex);
  log.events.clear();
  log.unbalanced = 0;
}

// Lists an id once however many registrations it has open, in ascending order because the map is
// sorted.
std::vector<unsigned> registeredThreads() {
  CounterLog& log = counterLog();
  std::lock_guard<std::mutex> lock(log.mutex);
  std::vector<unsigned> ids;
  for (const auto& entry : log.registered)
    ids.push_back(entry.first);
  return ids;
}

int unbalancedDecreases() {
  CounterLog& log = counterLog();
  std::lock_guard<std::mutex> lock(log.mutex);
  return log.unbalanced;
}

}  // namespace OdThreadsCounterTest
