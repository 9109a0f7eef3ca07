#ifndef KV_FUZZ_COMMON_H
#define KV_FUZZ_COMMON_H

// What the device-file fuzz targets share: the GUI toolkit started once without a display,
// and the input written to a file of the process's own (the readers read files).

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace KvFuzz
{
inline void startToolkit()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
}

// The input as a file with that suffix; the same path for every run of the process.
inline QString inputFile(const uint8_t* data, size_t size, const char* suffix)
{
    const QString path = QDir::temp().filePath(
        QStringLiteral("kvfuzz-%1.%2").arg(QCoreApplication::applicationPid()).arg(suffix));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    return path;
}
} // namespace KvFuzz

#endif
