// The SDK's PDF export module "TD_PdfExport": loaded through odrxDynamicLinker(), it makes
// exporters that write a drawing's layouts as a PDF file, one page per layout.
#ifndef PDF_EXPORT_H
#define PDF_EXPORT_H

#include "PdfExportParams.h"
#include "RxDynamicLinker.h"

namespace TD_PDF_2D_EXPORT
{

// Result codes of PdfExport::exportPdf.
enum PDFResultEx : OdUInt32
{
    exOk = 0,
    exInternalError = 0x10001,
    exNullDatabase = 0x10002,
    exNullOutputStream = 0x10003,
    exLayoutNotFound = 0x10004,
    exWriteFailed = 0x10005,
    exCancelled = 0x10006,
    exBadPageParams = 0x10008,
    exNoPageDrawing = 0x10009,
};

class PdfExport : public OdRxObject
{
public:
    // Writes the layouts of the block to its output stream; exOk or an error code.
    virtual OdUInt32 exportPdf(PDFExportParams& params) = 0;
    // The text of a result code.
    virtual OdString exportPdfErrorCode(OdUInt32 errorCode) = 0;
};

typedef OdSmartPtr<PdfExport> PdfExportPtr;

class PdfExportModule : public OdRxModule
{
public:
    // A new exporter.
    virtual PdfExportPtr create() = 0;

    // The module as the PDF export module, or null when it is another one.
    static PdfExportModule* fromModule(OdRxModule* module)
    {
        return module && module->moduleName() == OdString("TD_PdfExport")
                   ? static_cast<PdfExportModule*>(module)
                   : nullptr;
    }
};

} // namespace TD_PDF_2D_EXPORT

#endif
