#pragma once

// PDF files for tests, written with QPdfWriter, and what qpdf (an independent reader)
// says about PDF files: its structure check, the page count and the outline.

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace PdfTestFiles
{
// QPdfWriter needs the GUI toolkit; programs without one get an offscreen one.
inline void ensureGuiApplication()
{
    if (!QCoreApplication::instance())
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "pdftest";
        static char* argv[] = {name, nullptr};
        static QGuiApplication* app = new QGuiApplication(argc, argv);
        (void)app;
    }
}

// An A6 PDF of that many pages, each with a rectangle whose width tells the page.
inline bool writePdf(const QString& path, int pages)
{
    ensureGuiApplication();
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A6));
    writer.setResolution(72);
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    for (int page = 0; page < pages; ++page)
    {
        if (page > 0)
            writer.newPage();
        painter.fillRect(QRect(10, 10, 20 * (page + 1), 20), Qt::black);
    }
    return painter.end();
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
