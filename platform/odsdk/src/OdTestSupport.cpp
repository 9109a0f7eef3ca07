/*
 * Gives tests a view into the library's hidden state and some control over it. Assertions are
 * collected in a list of this file once the recorder is installed as handler; the validator
 * functions go to the validator's own record, where calls are read and refusals or failures are
 * planted by operation name. Allocation and open counts are passed on from their own counters.
 */
#include "OdTestSupport.h"

#include "DbInternals.h"
#include "OdAllocCounter.h"
#include "ValidatorState.h"

#include <mutex>

namespace {

// Guards g_assertions, since an assertion may fail on any thread.
std::mutex g_assertMutex;
std::vector<std::string> g_assertions;

void recordAssertion(const char* expr, const char*, int) {
  std::lock_guard<std::mutex> lock(g_assertMutex);
  g_assertions.push_back(expr ? expr : "");
}

// Runs f on the validator's record under its lock; nothing for a null validator.
template <class F> void withState(OdDbPlotSettingsValidator* pValidator, F f) {
  if (!pValidator)
    return;
  // Must stay a reference: f's changes have to reach the validator's own record, not a copy.
  auto& state = OdDbPlotSettingsValidatorState::of(pValidator);
  std::lock_guard<std::mutex> lock(state.mutex);
  f(state);
}

}  // namespace

namespace OdTestSupport {

long long liveAllocations() { return odrxLiveAllocations(); }

void setAssertHandlerRecorder() { odSetAssertFunc(&recordAssertion); }

// Null makes odSetAssertFunc put the printing handler back; assertions already recorded stay.
void restoreDefaultAssertHandler() { odSetAssertFunc(nullptr); }

std::vector<std::string> assertions() {
  std::lock_guard<std::mutex> lock(g_assertMutex);
  return g_assertions;
}

void clearAssertions() {
  std::lock_guard<std::mutex> lock(g_assertMutex);
  g_assertions.clear();
}

OpenCounts openCounts(const OdDbObjectId& id) {
  OpenCounts counts;
  OdDbObjectInternals::openCounts(id, counts.reads, counts.writes);
  return counts;
}

void resetOpenCounts() { OdDbObjectInternals::resetOpenCounts(); }

std::vector<ValidatorCall> validatorCalls(OdDbPlotSettingsValidator* pValidator) {
  std::vector<ValidatorCall> calls;
  // Copied under the lock, so the caller gets a snapshot that later calls don't change.
  withState(pValidator, [&](OdDbPlotSettingsValidatorState& state) { calls = state.calls; });
  return calls;
}

void clearValidatorCalls(OdDbPlotSettingsValidator* pValidator) {
  withState(pValidator, [](OdDbPlotSettingsValidatorState& state) { state.calls.clear(); });
}

void refuseValidatorOp(OdDbPlotSettingsValidator* pValidator, const std::string& op, OdResult code) {
  // One code is kept per operation, so a second refusal of the same op replaces the first.
  withState(pValidator, [&](OdDbPlotSettingsValidatorState& state) { state.refusals[op] = code; });
}

void clearRefusals(OdDbPlotSettingsValidator* pValidator) {
  withState(pValidator, [](OdDbPlotSettingsValidatorState& state) {
    state.refusals.clear();
    // Planted failures go as well, not just the refusals.
    state.failures.clear();
  });
}

void failValidatorOp(OdDbPlotSettingsValidator* pValidator, const std::string& op, OdResult code) {
  withState(pValidator, [&](OdDbPlotSettingsValidatorState& state) { state.failures[op] = code; });
}

int recomputeCount(OdDbPlotSettingsValidator* pValidator) {
  return pValidator ? OdDbPlotSettingsValidatorState::recomputeCount(pValidator) : 0;
}

}  // namespace OdTestSupport
