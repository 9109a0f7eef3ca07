// Hooks for tests of code built on the drawings SDK: allocation counts, recorded
// assertions, open counts of database objects and recorded/refused validator calls.
// The functions live in the SDK library itself.
#ifndef OD_TEST_SUPPORT_H
#define OD_TEST_SUPPORT_H

#include "DbObjectId.h"
#include "OdaCommon.h"

#include <exception>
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

// How often the object was opened through OdDbObjectId::openObject since the last reset.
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
void clearRefusals(OdDbPlotSettingsValidator* pValidator);
// recomputePlotData calls that were not held (OdDbPlotSettingsValidator2 only; else 0).
int recomputeCount(OdDbPlotSettingsValidator* pValidator);

// The next OdDbDatabase::wblockCloneObjects throws that exception before it looks at its
// arguments (an OdError, or any other exception); null takes a pending failure back.
void failNextClone(std::exception_ptr failure);

}  // namespace OdTestSupport

#endif
