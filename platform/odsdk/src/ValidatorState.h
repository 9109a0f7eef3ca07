// The per-validator record of calls and refusals behind the test hooks.
#ifndef VALIDATOR_STATE_H
#define VALIDATOR_STATE_H

#include "DbPlotSettingsValidator.h"
#include "OdTestSupport.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

struct OdDbPlotSettingsValidatorState {
  std::mutex mutex;
  std::vector<OdTestSupport::ValidatorCall> calls;
  std::map<std::string, OdResult> refusals;
  // Operations that throw OdError with the code instead of answering.
  std::map<std::string, OdResult> failures;

  static OdDbPlotSettingsValidatorState& of(OdDbPlotSettingsValidator* pValidator) { return *pValidator->m_pState; }
  static int recomputeCount(OdDbPlotSettingsValidator* pValidator);
};

#endif
