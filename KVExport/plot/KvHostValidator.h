#ifndef KV_HOST_VALIDATOR_H
#define KV_HOST_VALIDATOR_H

#include "KvExportDefs.h"

class OdDbPlotSettingsValidator;

// The host's page-setup validator, or null when the host has none.
KVEXPORT_API OdDbPlotSettingsValidator* KvHostPlotSettingsValidator();

#endif
