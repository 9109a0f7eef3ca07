#ifndef KV_PDF_EXPORT_TEST_SUPPORT_H
#define KV_PDF_EXPORT_TEST_SUPPORT_H

// Test controls of the PDF export module. The module writes its pages with a paint device
// of its own; tests that compare it with Qt's PDF writer switch the module (in this process
// and in the programs it starts) to QPdfWriter's pages, the reference.

#include <QByteArray>
#include <QtGlobal>

namespace KvPdfExportTestSupport
{
// The environment variable the module reads when it begins an export.
inline const char* QtWriterVariable()
{
    return "KV_PDF_EXPORT_TEST_QT_WRITER";
}

inline void UseQtWriter(bool on)
{
    if (on)
        qputenv(QtWriterVariable(), QByteArray("1"));
    else
        qunsetenv(QtWriterVariable());
}

inline bool UsesQtWriter()
{
    return qEnvironmentVariableIntValue(QtWriterVariable()) == 1;
}
} // namespace KvPdfExportTestSupport

#endif
