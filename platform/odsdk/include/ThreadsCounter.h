// The SDK's count of the threads that work on its objects. Threads that the SDK did not make
// register here for as long as they call into it; the SDK sizes its locking by the count.
#ifndef THREADS_COUNTER_H
#define THREADS_COUNTER_H

#include <atomic>

class OdThreadsCounter {
public:
  OdThreadsCounter() = default;
  OdThreadsCounter(const OdThreadsCounter&) = delete;
  OdThreadsCounter& operator=(const OdThreadsCounter&) = delete;

  // Atomic increment and decrement of the thread count; both answer the new count.
  unsigned operator++();
  unsigned operator--();
  unsigned count() const { return m_count.load(); }

  // Tells the SDK that nThreads threads (their ids in threadIds) begin to call into it, with
  // the given thread attributes.
  void increaseProc(unsigned nThreads, const unsigned* threadIds, unsigned attributes);
  // Tells the SDK that those threads no longer call into it.
  void decreaseProc(unsigned nThreads, const unsigned* threadIds);
  // The calling thread starts / stops its work with the SDK.
  void startThreadProc();
  void stopThreadProc();

private:
  std::atomic<unsigned> m_count{0};
};

// The process's thread counter.
OdThreadsCounter& odThreadsCounter();
// The SDK's id of the calling thread: unique in the process, never 0.
unsigned odGetCurrentThreadId();

#endif
