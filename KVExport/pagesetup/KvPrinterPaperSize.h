#ifndef KV_PRINTER_PAPER_SIZE_H
#define KV_PRINTER_PAPER_SIZE_H

#include "KvExportDefs.h"

#include <QRect>

#include <utility>

// The sheet of a platform printer in whole millimetres (cut down), from its paper rectangle
// in device pixels and its resolution in dots per inch: (width, height) in landscape,
// (height, width) in portrait. Defined with the page-setup names (KvPlotSettingsNames.cpp).
KVEXPORT_API std::pair<double, double> KvPaperSizeFromPrinterRect(const QRect& paperRect, int resolution,
                                                                  bool landscape);

#endif
