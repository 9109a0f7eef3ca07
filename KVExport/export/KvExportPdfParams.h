#ifndef KV_EXPORT_PDF_PARAMS_H
#define KV_EXPORT_PDF_PARAMS_H

#include "KvExportDefs.h"

#include "PdfExportParams.h"

class CKvExportSettings;

namespace KvExportPdf
{
// Fills the export flag word, the four resolutions, the three mode words, the second flag
// word and the document information of the PDF module's block from the job and the PDF
// parameters attached to it; layerInformation is the host's setting, tiffWritable whether
// TIFF images can be written.
KVEXPORT_API void SetFlagsAndResolutions(TD_PDF_2D_EXPORT::PDFExportParams& block,
                                         const CKvExportSettings& job, bool layerInformation,
                                         bool tiffWritable);
// The block's layout names and one page per layout.
KVEXPORT_API void SetLayoutsAndPages(TD_PDF_2D_EXPORT::PDFExportParams& block, const CKvExportSettings& job);
} // namespace KvExportPdf

#endif
