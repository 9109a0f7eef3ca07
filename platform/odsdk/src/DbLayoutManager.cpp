/*
 * Switches a layout manager's reactors on or off and records each switch in a process-wide list,
 * which tests read as a copy and clear.
 */
#include "DbLayoutManager.h"

#include "LayoutManagerTestSupport.h"

#include <mutex>

namespace {
std::mutex g_switchMutex;
std::vector<bool> g_switches;
}

void kvSetLayoutReactorsEnabled(OdDbLayoutManager* pManager, bool enabled) {
  if (!pManager)
    return;
  // The flag and the list change under one lock, so the list has the switches in the order they
  // took effect.
  std::lock_guard<std::mutex> lock(g_switchMutex);
  pManager->m_reactorsEnabled = enabled;
  g_switches.push_back(enabled);
}

namespace OdTestSupport {
std::vector<bool> layoutReactorSwitches() {
  std::lock_guard<std::mutex> lock(g_switchMutex);
  return g_switches;
}

void clearLayoutReactorSwitches() {
  std::lock_guard<std::mutex> lock(g_switchMutex);
  g_switches.clear();
}
}
