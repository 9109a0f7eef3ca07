#ifndef KV_TESTS_EXPORT_READERS_H
#define KV_TESTS_EXPORT_READERS_H

// Independent readers of exported files, run as programs with a bounded wait: ImageMagick's
// identify, xmllint, rsvg-convert and Ghostscript.

#include <QProcess>
#include <QString>
#include <QStringList>

namespace KvExportTest
{
struct ToolResult
{
    bool ok = false; // ran, ended normally with exit code 0
    QString out;
    QString err;
};

inline ToolResult runTool(const QString& program, const QStringList& args, int timeoutMs = 60000)
{
    ToolResult result;
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(timeoutMs))
    {
        process.kill();
        process.waitForFinished(5000);
        result.err = program + " did not finish";
        return result;
    }
    result.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    result.err = QString::fromLocal8Bit(process.readAllStandardError());
    result.ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return result;
}

// "FORMAT WIDTH HEIGHT" of an image file as identify reads it; empty when it cannot.
inline QString identify(const QString& path)
{
    const ToolResult r = runTool("identify", {"-format", "%m %w %h", path});
    return r.ok ? r.out.trimmed() : QString();
}
} // namespace KvExportTest

#endif
