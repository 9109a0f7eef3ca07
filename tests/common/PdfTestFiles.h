#pragma once

// PDF files for tests, made by the qpdf program from a sample sheet that QPdfWriter wrote
// (KV_PDF_SAMPLE, a one-page A6 PDF), and what qpdf (an independent reader) says about PDF
// files: its structure check, the page count and the outline.

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace PdfTestFiles
{
// Programs without an application get one, for the event loop of the GUI thread.
inline void ensureApplication()
{
    if (!QCoreApplication::instance())
    {
        static int argc = 1;
        static char name[] = "pdftest";
        static char* argv[] = {name, nullptr};
        static QCoreApplication* app = new QCoreApplication(argc, argv);
        (void)app;
    }
}

struct QpdfResult
{
    int exitCode = -1;
    QByteArray out;
};

inline QpdfResult qpdf(const QStringList& arguments)
{
    QProcess process;
    process.start("qpdf", arguments);
    QpdfResult result;
    if (!process.waitForFinished(60000))
    {
        process.kill();
        process.waitForFinished(5000);
        return result;
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput() + process.readAllStandardError();
    return result;
}

// A PDF of that many pages (at least one), each a copy of the sample sheet.
inline bool writePdf(const QString& path, int pages)
{
    QStringList range;
    for (int page = 0; page < pages; ++page)
        range << "1";
    return qpdf({"--empty", "--pages", KV_PDF_SAMPLE, range.join(','), "--", path}).exitCode == 0;
}

// A copy of the PDF encrypted with AES-256 that opens only with the user password.
inline bool encryptPdf(const QString& path, const QString& encrypted, const QString& userPassword)
{
    return qpdf({"--encrypt", userPassword, "owner", "256", "--", path, encrypted}).exitCode == 0;
}

// qpdf --check passes without warnings (exit code 0).
inline bool qpdfCheckPasses(const QString& path)
{
    return qpdf({"--check", path}).exitCode == 0;
}

inline int qpdfPageCount(const QString& path)
{
    const QpdfResult r = qpdf({"--show-npages", path});
    return r.exitCode == 0 ? r.out.trimmed().toInt() : -1;
}

// The top-level outline entries: title and the one-based page each points at.
inline std::vector<std::pair<QString, int>> qpdfOutlines(const QString& path)
{
    std::vector<std::pair<QString, int>> entries;
    const QpdfResult r = qpdf({"--json", "--json-key=outlines", path});
    const QJsonArray outlines = QJsonDocument::fromJson(r.out).object().value("outlines").toArray();
    for (const QJsonValue& entry : outlines)
    {
        const QJsonObject o = entry.toObject();
        entries.emplace_back(o.value("title").toString(), o.value("destpageposfrom1").toInt());
    }
    return entries;
}
} // namespace PdfTestFiles
