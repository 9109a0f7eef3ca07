#pragma once

// Control over the host answers that the file export asks for: the host's feature
// switches (resources and gate objects), and whether the host keeps the entity-preview
// worker pools to itself.

#include "OdaCommon.h"

namespace KvKernelTest
{
// Defaults: PDF export on, EPS and TIFF export on.
void setPdfExportEnabled(bool on);
void setEpsTiffExportEnabled(bool on);
// Default on, as on this platform: no OpenGL print contexts.
void setGLPrintContextVetoed(bool on);

// How often the switches were asked since the last reset.
int pdfExportQueries();
int epsTiffExportQueries();
// Default off: the plot module starts and stops the entity-preview pools itself.
void setKeepsEntityPreviewPools(bool on);
int entityPreviewPoolQueries();
// Everything above back to its default.
void resetExportHost();
} // namespace KvKernelTest
