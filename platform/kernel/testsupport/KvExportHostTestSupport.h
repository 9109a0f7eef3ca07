#pragma once

// Control over the host answers that the file export asks for: the host's feature
// switches (resources and gate objects).

#include "OdaCommon.h"

namespace KvKernelTest
{
// Defaults: PDF export on, EPS and TIFF export on.
void setPdfExportEnabled(bool on);
void setEpsTiffExportEnabled(bool on);

// How often the switches were asked since the last reset.
int pdfExportQueries();
int epsTiffExportQueries();
// Everything above back to its default.
void resetExportHost();
} // namespace KvKernelTest
