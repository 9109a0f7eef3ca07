// The parameter block of the SDK's PDF export module: the fields that a caller fills
// before the module writes a PDF file.
#ifndef PDF_EXPORT_PARAMS_H
#define PDF_EXPORT_PARAMS_H

#include "Gs/GsPageParams.h"
#include "OdArray.h"
#include "OdStreamBuf.h"
#include "OdString.h"
#include "OdaCommon.h"

class OdDbDatabase;
class CKvPageDrawing;

namespace TD_PDF_2D_EXPORT {

struct PDFExportParams {
  // Bits of the export flag word.
  enum ExportFlags : OdUInt32 {
    kEmbededTTF = 1,
    kSHXTextAsGeometry = 2,
    kTTFTextAsGeometry = 4,
    kEmbededOptimizedTTF = 8,
    kEnableLayers = 16,
    kIncludeOffLayers = 32,
    kExportHyperlinks = 64,
    kZoomToExtentsMode = 2048,
  };

  // The drawing, the PDF version (16 for PDF 1.6) and the stream the file is written to.
  OdDbDatabase* m_database = nullptr;
  OdUInt32 m_version = 16;
  OdStreamBufPtr m_outputStream;
  // The layouts, one page each, by name, and the paper of each page (one entry per layout;
  // a single entry serves every page).
  OdArray<OdString> m_layouts;
  OdArray<OdGsPageParams> m_pageParams;
  // Background colour (0x00BBGGRR) and the palette of 256 colours (none: the SDK's own).
  OdUInt32 m_background = 0xFFFFFF;
  const OdUInt32* m_palette = nullptr;

  // Export flags (embedded fonts, SHX text as geometry, layers, hyperlinks, merged lines...).
  OdUInt32 m_flags = 2822;
  // Further export flags, following the first word.
  OdUInt32 m_flags2 = 0;

  // Resolutions in dots per inch: geometry, vector objects, colour and black-and-white images.
  OdUInt16 m_geomDPI = 72;
  OdUInt16 m_vectorDPI = 600;
  OdUInt16 m_colorImagesDPI = 400;
  OdUInt16 m_bwImagesDPI = 400;

  // Colour policy, search-text mode and hatch mode.
  OdUInt32 m_colorPolicy = 0;
  OdUInt32 m_searchableTextType = 0;
  OdUInt32 m_hatchMode = 0;

  // Document information.
  OdString m_title;
  OdString m_author;
  OdString m_subject;
  OdString m_keywords;
  OdString m_creator;
  OdString m_producer;

  // Whether the layouts' own views are kept (not reset to their defaults), whether
  // geometry is simplified, and the simplification's threshold in hundredths.
  OdUInt8 m_keepViews = 1;
  OdUInt8 m_simplifyGeometry = 0;
  OdUInt16 m_simplifyThreshold = 50;
  // Bit 0: the layouts are drawn without their viewports' clipping.
  OdUInt32 m_exportOptions = 0;
  // What draws the pages through the render library; the caller owns it (no pages without).
  const CKvPageDrawing* m_pageDrawing = nullptr;
};

}  // namespace TD_PDF_2D_EXPORT

#endif
