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

// The module draws the sheets of an export of several layouts on worker threads; tests
// that compare that with the sheets drawn one after the other on the calling thread set
// the number of threads (1: on the calling thread), in this process and the programs it
// starts.
inline const char* SheetThreadsVariable()
{
    return "KV_PDF_EXPORT_TEST_SHEET_THREADS";
}

// 0 goes back to the module's own choice.
inline void UseSheetThreads(int threads)
{
    if (threads > 0)
        qputenv(SheetThreadsVariable(), QByteArray::number(threads));
    else
        qunsetenv(SheetThreadsVariable());
}

// The number set, 0 when none is.
inline int SheetThreads()
{
    return qMax(0, qEnvironmentVariableIntValue(SheetThreadsVariable()));
}
} // namespace KvPdfExportTestSupport

#endif
