#pragma once

#include "DbPlotSettings.h"
#include "Ge/GePoint3dArray.h"

// The sheet of a page setup in paper-space units, as the host lays out paper-space
// viewports, with (0, 0) at the plot origin (the printable area's lower left corner moved by
// the plot offset): the corners of the printable area (inside the margins) and of the whole paper,
// each counter-clockwise from the lower left, with the sides exchanged for a rotation of 90
// or 270 degrees. Both arrays are emptied for a null page setup.
void GetPaperProperties(const OdSmartPtr<OdDbPlotSettings>& settings, OdGePoint3dArray& printableArea,
                        OdGePoint3dArray& paper);
