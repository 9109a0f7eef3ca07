#ifndef KV_EXPORT_H
#define KV_EXPORT_H

#include "KvExportDefs.h"

#include "KvKeywordArray.h"
#include "KvString.h"
#include "OdArray.h"

class CKvExportSettings;

// The export of a job to a file: the table of the formats that the host offers (file
// extension, command keyword, label, file-dialog filter), the host's queries about it, and
// Export, which sends a job to the road of its format. No instances; every call runs on
// the caller's thread. The queries are valid between Create and Destroy (module start-up
// and shut-down).
class KVEXPORT_API CKvExport
{
public:
    enum _ExportFormat
    {
        kBMP = 1,
        kDWF = 2,
        kWMF = 4, // metafiles have no row in the table
        kJPEG = 8,
        kPDF = 16,
        kPNG = 17,
        kEMF = 18,
        kSLD = 20,
        kSVG = 24,
        kEPS = 25,
        kTIFF = 32,
        kSTL = 33, // STL, STEP and IGES are offered but write no file
        kSTEP = 34,
        kIGES = 36,
        kDWFx = 37
    };

    // One row of the table.
    struct FormatData
    {
        _ExportFormat format;
        CKvString extension; // lower case, without the dot
        CKvString keyword;   // an underscore and the upper-case name
        CKvString label;     // translated short name
    };

    struct ExportData
    {
        OdArray<FormatData> rows;
        _ExportFormat defaultFormat = kBMP;
        CKvString filter; // the file-dialog filter of the offered formats
    };

    // The table; null before Create and after Destroy.
    static ExportData* s_ExportData;

    // Builds the table; the host's PDF switch decides whether PDF is offered, its EPS/TIFF
    // switch whether the filter holds EPS and TIFF.
    static void Create();
    static void Destroy();

    static _ExportFormat GetDefaultFormat();
    // The extension of the format's first row; empty when no row has the format.
    static CKvString GetFileExtension(_ExportFormat& format);
    static CKvString GetFormatsFilter();
    // (keyword, label) of every row, in table order.
    static void GetFormatsKeywords(CKvKeywordArray& keywords);
    // The first row whose keyword (or extension) equals the text ignoring case; false and
    // the format untouched when there is none.
    static bool GetFormatByKeyword(_ExportFormat& format, const CKvString& keyword);
    static bool GetFormatByExtension(_ExportFormat& format, const CKvString& extension);
    // Every row's format, in table order; EPS and TIFF only when the host's EPS/TIFF switch
    // is on now.
    static void GetFormatsList(OdArray<_ExportFormat>& formats);

    // Writes the job's output file in the format; false when the format has no road or
    // its road fails.
    static bool Export(_ExportFormat format, const CKvExportSettings& settings);

    // The roads of the formats.
    static bool ExportToRaster(_ExportFormat format, const CKvExportSettings& settings);
    static bool ExportToDWF(const CKvExportSettings& settings);
    static bool ExportToPDF(const CKvExportSettings& settings);
    static bool ExportToSLD(const CKvExportSettings& settings);
    static bool ExportToSVG(const CKvExportSettings& settings);
    static bool ExportToEPS(const CKvExportSettings& settings);
    // Writes nothing and answers false: this library makes no STL file.
    static bool ExportToSTL(const CKvExportSettings& settings);
};

// The road of DWFx (and DWF) files in the newer package format.
class KVEXPORT_API CKvExport2
{
public:
    static bool ExportToDWF(const CKvExportSettings& settings, CKvExport::_ExportFormat format);
};

#endif
