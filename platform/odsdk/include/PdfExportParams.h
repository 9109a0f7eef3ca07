// The parameter block of the SDK's PDF export module: the fields that a caller fills
// before the module writes a PDF file.
#ifndef PDF_EXPORT_PARAMS_H
#define PDF_EXPORT_PARAMS_H

#include "OdString.h"
#include "OdaCommon.h"

namespace TD_PDF_2D_EXPORT {

struct PDFExportParams {
  // Export flags (embedded fonts, SHX text as geometry, layers, hyperlinks, merged lines...).
  OdUInt32 m_flags = 2822;
  // Further export flags, following the first word.
  OdUInt32 m_flags2 = 0;

  // Resolutions in dots per inch: geometry, vector objects, colour and black-and-white images.
  OdUInt16 m_geomDPI = 72;
  OdUInt16 m_vectorDPI = 600;
  OdUInt16 m_colorImagesDPI = 400;
  OdUInt16 m_bwImagesDPI = 400;

  // Document information.
  OdString m_title;
  OdString m_author;
  OdString m_subject;
  OdString m_keywords;
  OdString m_creator;
  OdString m_producer;
};

}  // namespace TD_PDF_2D_EXPORT

#endif
