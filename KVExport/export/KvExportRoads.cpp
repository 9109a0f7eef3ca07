// The roads of the formats that this build cannot write yet. Each answers failure and tells
// the user through the host's message function; it never pretends to have written a file.

#include "KvExport.h"

#include "KvSystemServices.h"

#include <QCoreApplication>

namespace
{
const int kErrorStyle = 0x10;

bool reportUnavailable(const char* formatName)
{
    const QString text =
        QCoreApplication::translate("CKvExport", "Export to %1 is not available in this build.")
            .arg(QLatin1String(formatName));
    GetKvSystemServices()->messageBox(text, QCoreApplication::translate("CKvExport", "Export"), kErrorStyle);
    return false;
}

const char* rasterName(CKvExport::_ExportFormat format)
{
    switch (format)
    {
    case CKvExport::kJPEG:
        return "JPEG";
    case CKvExport::kPNG:
        return "PNG";
    case CKvExport::kTIFF:
        return "TIFF";
    default:
        return "BMP";
    }
}
} // namespace

bool CKvExport::ExportToRaster(_ExportFormat format, const CKvExportSettings&)
{
    return reportUnavailable(rasterName(format));
}

bool CKvExport::ExportToSVG(const CKvExportSettings&)
{
    return reportUnavailable("SVG");
}

bool CKvExport::ExportToEPS(const CKvExportSettings&)
{
    return reportUnavailable("EPS");
}
