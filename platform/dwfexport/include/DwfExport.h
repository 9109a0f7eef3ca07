// The SDK's DWF export module "TD_Dwf7Export": loaded through odrxDynamicLinker(), it makes
// exporters that write a drawing's layouts as a DWF or DWFx file, one page (sheet) each.
#ifndef DWF_EXPORT_H
#define DWF_EXPORT_H

#include "Gs/GsPageParams.h"
#include "OdArray.h"
#include "OdString.h"
#include "RxDynamicLinker.h"

class OdDbDatabase;
class CKvPageDrawing;

namespace TD_DWF_EXPORT
{

// One page of the file: the layout it shows and the page's paper (millimetres).
struct DwfPageData
{
    OdString sLayout;
    OdString sPageAuthor;
    OdString sPageSubject;
    OdString sPageComments;
    OdGsPageParams pageParams;
    // False: the layout's own page setup on the paper; true: its extents fitted to it.
    bool zoomToExtents = false;
};

enum DwfFormat
{
    DW_COMPRESSED_BINARY = 0,
    DW_UNCOMPRESSED_BINARY = 1,
    DW_ASCII = 2,
    DW_XPS = 3
};
enum DwfVersion
{
    nDwf_v55 = 55,
    nDwf_v60 = 600,
    nDwf_v602 = 602
};

struct DwExportParams
{
    OdDbDatabase* pDb = nullptr;
    OdString sDwfFileName;
    OdUInt32 xSize = 36000;
    OdUInt32 ySize = 24000;
    OdUInt32 format = DW_ASCII;
    OdUInt32 version = nDwf_v55;
    OdUInt32 background = 0xFFFFFF;
    const OdUInt32* pPalette = nullptr;
    OdUInt8 bExportInvisibleText = 0;
    OdUInt8 bSkipLayerInfo = 0;
    OdUInt8 bSkipNamedView = 0;
    OdUInt8 bInkedArea = 0;
    OdUInt8 bColorMapOptimize = 0;
    OdUInt8 bEmbedAllFonts = 0;
    OdUInt8 bForceInitialViewToExtents = 1;
    OdUInt8 bGeomOptimize = 1;
    OdUInt8 bSeparateLayers = 1;
    OdString sPassword;
    OdString sPublisher;
    OdString sWideComments;
    OdString sTitle;
    OdArray<DwfPageData> arPageData;
    // What draws the pages through the render library; the caller owns it (no pages without).
    const CKvPageDrawing* pPageDrawing = nullptr;
};

// Result codes of OdDwfExport::exportDwf.
enum DwfResult : OdUInt32
{
    dwfOk = 0,
    dwfNoDatabase = 0x20001,
    dwfNoPages = 0x20002,
    dwfLayoutNotFound = 0x20003,
    dwfBadFormat = 0x20004,
    dwfWriteFailed = 0x20005,
    dwfDrawingFailed = 0x20006,
    dwfBadPageParams = 0x20008,
    dwfNoPageDrawing = 0x20009,
};

class OdDwfExport : public OdRxObject
{
public:
    // Writes the block's pages to its file; dwfOk or an error code.
    virtual OdUInt32 exportDwf(const DwExportParams& params) = 0;
    // The text of a result code.
    virtual OdString errorText(OdUInt32 errorCode) = 0;
};

typedef OdSmartPtr<OdDwfExport> OdDwfExportPtr;

class DwfExportModule : public OdRxModule
{
public:
    virtual OdDwfExportPtr create() = 0;

    // The module as the DWF export module, or null when it is another one.
    static DwfExportModule* fromModule(OdRxModule* module)
    {
        return module && module->moduleName() == OdString("TD_Dwf7Export")
                   ? static_cast<DwfExportModule*>(module)
                   : nullptr;
    }
};

} // namespace TD_DWF_EXPORT

#endif
