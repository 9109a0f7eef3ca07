#ifndef KV_EXPORT_DWF_PARAMS_H
#define KV_EXPORT_DWF_PARAMS_H

#include "KvExport.h"
#include "KvExportDefs.h"

#include "DwfExport.h"

class CKvExportSettings;

namespace KvExportDwf
{
// Fills the DWF module's block for the job: its drawing and the file to write, format and
// version (format 2 DWF 6.0, any other DWFx), the background and palette of the display
// the drawing's document is shown on, the layer switch from the host's setting and one page
// for each layout of the job.
KVEXPORT_API void SetParameters(TD_DWF_EXPORT::DwExportParams& block, const CKvExportSettings& job,
                                CKvExport::_ExportFormat format, const OdString& fileName);
} // namespace KvExportDwf

#endif
