#ifndef KV_EPS_CONVERTER_H
#define KV_EPS_CONVERTER_H

#include <QString>

// Turns the first page of a PDF file into an Encapsulated PostScript file through
// Ghostscript's library (its eps2write device): a "%!PS-Adobe-3.0 EPSF-3.0" file whose
// %%BoundingBox encloses what the page draws. Ghostscript runs in its safe mode, with the
// two file names as arguments (no shell). One conversion at a time in the process.
namespace KvEpsConverter
{
// False, with Ghostscript's messages in error, when the conversion fails.
bool pdfToEps(const QString& pdfPath, const QString& epsPath, QString* error);
} // namespace KvEpsConverter

#endif
