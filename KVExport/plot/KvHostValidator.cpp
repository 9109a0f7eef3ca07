/*
 * Fetches the page-setup validator from the host application, answering null without services or a
 * host.
 */
#include "KvHostValidator.h"

#include "KvSystemServices.h"

OdDbPlotSettingsValidator* KvHostPlotSettingsValidator()
{
    CKvSystemServices* services = GetKvSystemServices();
    if (!services || !services->hostApp())
        return nullptr;
    return services->hostApp()->plotSettingsValidator();
}
