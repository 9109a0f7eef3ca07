#ifndef KV_PC3_IMPORT_H
#define KV_PC3_IMPORT_H

// Plotters made from plotter configurations (".pc3") and the papers of their side files
// (".pmp"), both as the XML that the plotter-configuration reader gives.

#include "KvExportDefs.h"
#include "KvMediaInfo.h"

#include "DbPlotSettingsValidatorPE.h"

#include <QDomElement>
#include <QDomNodeList>
#include <QFileInfo>
#include <QRegularExpression>
#include <QString>

class CKvPlotterBase;

namespace pc3
{
// The configuration type a model name stands for: "System" 1, "DWF6_ePlot_for_plotting" 3,
// "jfif" 6, "png" 7, "pdf" 8, anything else 0 (exact comparison).
KVEXPORT_API OdDbPlotSettingsValidator2PE::StdConfigs String2PlotSettingsStdConfigs(const QString& modelName);
} // namespace pc3

// A new plotter from the root of a plotter configuration's XML (never null; the caller owns
// it). What it could not find is recorded in the plotter's import status.
KVEXPORT_API CKvPlotterBase* populate_from_pc3(const QDomElement& root, const QFileInfo& file,
                                               const QString& codec);

// The papers of one group of a side file ("mod", "del", "udm" or "hidden"), given its child
// nodes: one entry per child of media / size, in document order.
KVEXPORT_API MediaList read_from_media(const QDomNodeList& nodes);
// The unit a media name states: 2 pixels, 1 millimetres, else 0 inches.
KVEXPORT_API int read_unit_from_name(const QString& name);
// The pattern's match on the name, else its match on the name read as Shift_JIS.
KVEXPORT_API QRegularExpressionMatch perform_match(const QRegularExpression& pattern, const QString& name);
// The groups width, height, llx, lly, urx and ury as numbers (an empty group gives 0).
KVEXPORT_API void populate_from_match(const QRegularExpressionMatch& match, double& width, double& height,
                                      double& llx, double& lly, double& urx, double& ury);

#endif
