#pragma once

// Control over the host answers that the file export asks for: the host's feature
// switches (resources and gate objects) and the application's plot-transparency override.

#include "OdaCommon.h"

namespace KvKernelTest
{
// Defaults: PDF export on, EPS and TIFF export on, plot-transparency override 1.
void setPdfExportEnabled(bool on);
void setEpsTiffExportEnabled(bool on);
void setPlotTransparencyOverride(OdInt16 value);
// How often the switches were asked since the last reset.
int pdfExportQueries();
int epsTiffExportQueries();
// Everything above back to its default.
void resetExportHost();
} // namespace KvKernelTest
