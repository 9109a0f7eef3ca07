// The platform-call journal of the test support (OdTestSupport.h).
#include "OdTestSupport.h"

#include <mutex>

namespace {

// The mutex guards the other three fields; each function here locks it before touching them.
struct Journal {
  std::mutex mutex;
  bool on = false;
  std::vector<std::string> entries;
  std::function<void(const std::string&)> listener;
};

Journal& journalState() {
  // Never destroyed: stand-ins may note entries while the process ends.
  static Journal* s = new Journal;
  return *s;
}

}  // namespace

namespace OdTestSupport {

void startJournal(std::function<void(const std::string&)> listener) {
  Journal& j = journalState();
  std::lock_guard<std::mutex> lock(j.mutex);
  // Each start drops the entries of the run before it.
  j.entries.clear();
  j.listener = std::move(listener);
  j.on = true;
}

void stopJournal() {
  Journal& j = journalState();
  std::lock_guard<std::mutex> lock(j.mutex);
  // The entries stay, so journal() can still be read after the stop.
  j.on = false;
  j.listener = nullptr;
}

std::vector<std::string> journal() {
  Journal& j = journalState();
  std::lock_guard<std::mutex> lock(j.mutex);
  return j.entries;
}

void noteInJournal(const std::string& entry) {
  Journal& j = journalState();
  // The listener is copied under the lock but called after its release: std::mutex is not
  // recursive, so a listener that called journal() or stopJournal() with the lock held would
  // deadlock.
  std::function<void(const std::string&)> listener;
  {
    std::lock_guard<std::mutex> lock(j.mutex);
    if (!j.on)
      return;
    j.entries.push_back(entry);
    listener = j.listener;
  }
  if (listener)
    listener(entry);
}

}  // namespace OdTestSupport
