/*
 * Sends failed assertions to one replaceable handler for the whole process, which prints to stderr
 * until another is set.
 */
#include "OdaCommon.h"

#include <atomic>
#include <cstdio>

namespace {

void printAssertion(const char* expr, const char* fileName, int nLine) {
  std::fprintf(stderr, "Assertion failed: %s (%s:%d)\n", expr ? expr : "", fileName ? fileName : "", nLine);
}

// Never null: setting null puts the printer back, so OdAssert calls it unchecked.
std::atomic<OdAssertFuncPtr> g_assertFunc{&printAssertion};

}  // namespace

void odSetAssertFunc(OdAssertFuncPtr assertFunc) { g_assertFunc = assertFunc ? assertFunc : &printAssertion; }

OdAssertFuncPtr odGetAssertFunc() { return g_assertFunc; }

void OdAssert(const char* expr, const char* fileName, int nLine) { g_assertFunc.load()(expr, fileName, nLine); }
