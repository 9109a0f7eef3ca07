// Hooks for tests of code built on the drawings SDK: allocation counts, recorded
// assertions, open counts of database objects and recorded/refused validator calls.
// The functions live in the SDK library itself.
#ifndef OD_TEST_SUPPORT_H
#define OD_TEST_SUPPORT_H

#include "DbObjectId.h"
#include "OdaCommon.h"

#include <exception>
#include <functional>
#include <string>
#include <vector>

class OdDbPlotSettingsValidator;

namespace OdTestSupport {

// Blocks from odrxAlloc/odrxRealloc not yet given back with odrxFree.
long long liveAllocations();

// Replaces the assertion handler with one that records "expr" texts (and prints nothing).
void setAssertHandlerRecorder();
// Puts the default handler (print to stderr) back.
void restoreDefaultAssertHandler();
std::vector<std::string> assertions();
void clearAssertions();

// How often the object was opened through OdDbObjectId::openObject since the last reset
// (opens are counted only once resetOpenCounts has been called).
struct OpenCounts {
  int reads = 0;
  int writes = 0;
};
OpenCounts openCounts(const OdDbObjectId& id);
void resetOpenCounts();

// Every operation of a validator is recorded with its arguments (the plot-settings
// object left out): texts as UTF-8, numbers in shortest form ("210", "0.5"), enums as
// their numbers, bools as "true"/"false". holdRecomputation and isRecomputationHeld are
// not recorded.
struct ValidatorCall {
  std::string op;
  std::vector<std::string> args;
};
std::vector<ValidatorCall> validatorCalls(OdDbPlotSettingsValidator* pValidator);
void clearValidatorCalls(OdDbPlotSettingsValidator* pValidator);
// The named operation ("setPlotCfgName", ...) then stores nothing and answers code.
void refuseValidatorOp(OdDbPlotSettingsValidator* pValidator, const std::string& op, OdResult code);
// The named operation then throws OdError(code), after it was recorded.
void failValidatorOp(OdDbPlotSettingsValidator* pValidator, const std::string& op, OdResult code);
// Takes refusals and failures back.
void clearRefusals(OdDbPlotSettingsValidator* pValidator);
// recomputePlotData calls that were not held (OdDbPlotSettingsValidator2 only; else 0).
int recomputeCount(OdDbPlotSettingsValidator* pValidator);

// The next OdDbDatabase::wblockCloneObjects throws that exception before it looks at its
// arguments (an OdError, or any other exception); null takes a pending failure back.
void failNextClone(std::exception_ptr failure);

// Every zoom of a viewport through OdAbstractViewPE::zoomExtents, oldest first.
struct ZoomCall {
  OdDbObjectId viewport;
  double factor = 0.0;
};
std::vector<ZoomCall> zoomCalls();
void clearZoomCalls();

// The platform-call journal. While it is on, the stand-ins note, in call order, the calls
// that the library's start-up and shut-down make of them: "newOdRxClass <class>",
// "deleteOdRxClass <class>", "addX <class> <protocol>", "delX <class> <protocol>",
// "loadModule <name> silent" or "loadModule <name> shown" (whether a failure is reported)
// (from the SDK) and the host's entries (see the kernel's test support). The listener, when
// given, hears each entry on the caller's thread as it is noted; it may look at the
// library's state but must not call the journal.
void startJournal(std::function<void(const std::string&)> listener = nullptr);
// Stops noting and drops the listener; the entries stay until the next start.
void stopJournal();
std::vector<std::string> journal();
// Notes an entry while the journal is on (for the stand-ins).
void noteInJournal(const std::string& entry);

// Makes odrxDynamicLinker() answer no module for that name (as when its library is not
// installed) until it is made available again.
void setModuleUnavailable(const std::string& moduleName, bool unavailable);

}  // namespace OdTestSupport

#endif
