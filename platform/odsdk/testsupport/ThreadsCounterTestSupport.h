// Test hooks of the SDK's thread counter: every call that changes it is noted with the id of
// the thread that made it, so that tests can see that registrations balance.
#ifndef THREADS_COUNTER_TEST_SUPPORT_H
#define THREADS_COUNTER_TEST_SUPPORT_H

#include <string>
#include <vector>

namespace OdThreadsCounterTest {

struct Event {
  // "++", "--", "increaseProc", "decreaseProc", "startThreadProc", "stopThreadProc"
  std::string op;
  unsigned callerThread = 0;      // odGetCurrentThreadId() of the caller
  std::vector<unsigned> threads;  // the ids handed to increaseProc / decreaseProc
  unsigned attributes = 0;        // increaseProc only
  unsigned countAfter = 0;        // the counter's count after the call
};

// Calls noted since the last clear, oldest first (the first 100000 of them).
std::vector<Event> events();
void clearEvents();
// Threads that increaseProc registered and decreaseProc did not take back yet.
std::vector<unsigned> registeredThreads();
// Registrations that did not balance: decreaseProc of an id that was not registered.
int unbalancedDecreases();

}  // namespace OdThreadsCounterTest

#endif
