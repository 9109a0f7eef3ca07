// The roads of the formats that this build cannot write yet. Each answers failure and tells
// the user through the host's message function; it never pretends to have written a file.

#include "KvExport.h"

#include "KvExportMessages.h"

#include <QCoreApplication>

namespace
{
bool reportUnavailable(const char* formatName)
{
    const QString text =
        QCoreApplication::translate("CKvExport", "Export to %1 is not available in this build.")
            .arg(QLatin1String(formatName));
    KvExportMessages::reportError(text);
    return false;
}

} // namespace

bool CKvExport::ExportToDWF(const CKvExportSettings&)
{
    return reportUnavailable("DWF");
}

bool CKvExport2::ExportToDWF(const CKvExportSettings&, CKvExport::_ExportFormat format)
{
    return reportUnavailable(format == CKvExport::kDWFx ? "DWFx" : "DWF");
}

bool CKvExport::ExportToPDF(const CKvExportSettings&)
{
    return reportUnavailable("PDF");
}

