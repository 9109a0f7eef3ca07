#ifndef KV_TESTS_DEVICE_FILE_TEST_SUPPORT_H
#define KV_TESTS_DEVICE_FILE_TEST_SUPPORT_H

// Writing plotter-configuration fixtures (".pc3", ".pmp"), reading files back, and the
// independent checkers (xmllint, Python's zlib) for the device-file tests.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>

#include <zlib.h>

#include <gtest/gtest.h>

#include <string>

namespace KvDeviceFileTest
{
inline QString fixture(const QString& name)
{
    return QStringLiteral(KV_DEVICE_FIXTURES "/") + name;
}

inline QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// How a fixture departs from a well-formed file.
struct Pc3Layout
{
    long long rawLength = -1;    // stated uncompressed length; -1: the body's
    long long packedLength = -1; // stated compressed length; -1: the stream's
    int keepPacked = -1;         // bytes of the stream kept in the file; -1: all
    bool breakTrailer = false;   // damages the Adler-32 trailer
};

inline std::string deflateBody(const std::string& body)
{
    uLongf size = compressBound(static_cast<uLong>(body.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(&out[0]), &size, reinterpret_cast<const Bytef*>(body.data()),
              static_cast<uLong>(body.size()), Z_BEST_COMPRESSION);
    out.resize(size);
    return out;
}

inline void putLittleEndian32(QByteArray& out, unsigned long long value)
{
    for (int i = 0; i < 4; ++i)
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A file of the plotter-configuration container: the 52-byte header, both lengths and the
// zlib stream of the body.
inline QByteArray pc3Bytes(const std::string& body, const Pc3Layout& layout = Pc3Layout())
{
    std::string packed = deflateBody(body);
    if (layout.breakTrailer)
        packed[packed.size() - 1] = static_cast<char>(packed[packed.size() - 1] ^ 0x55);
    if (layout.keepPacked >= 0 && size_t(layout.keepPacked) < packed.size())
        packed.resize(static_cast<size_t>(layout.keepPacked));
    QByteArray out("PIAFILEVERSION_2.0,PC3VER1,compress\r\npmzlibcodec");
    out.append(QByteArray(52 - out.size(), '\0'));
    putLittleEndian32(out, layout.rawLength >= 0 ? static_cast<unsigned long long>(layout.rawLength)
                                                 : body.size());
    putLittleEndian32(out, layout.packedLength >= 0 ? static_cast<unsigned long long>(layout.packedLength)
                                                    : deflateBody(body).size());
    out.append(packed.data(), static_cast<int>(packed.size()));
    return out;
}

inline QString writePc3(const QString& path, const std::string& body, const Pc3Layout& layout = Pc3Layout())
{
    EXPECT_TRUE(writeAll(path, pc3Bytes(body, layout))) << path.toStdString();
    return path;
}

// xmllint's verdict on a file: empty when it is well-formed XML, else what xmllint said.
inline QString xmllintErrors(const QString& path)
{
    QProcess lint;
    lint.start(QStringLiteral(KV_XMLLINT), {QStringLiteral("--noout"), path});
    if (!lint.waitForFinished(30000))
        return QStringLiteral("xmllint did not finish");
    if (lint.exitStatus() != QProcess::NormalExit || lint.exitCode() != 0)
        return QString::fromUtf8(lint.readAllStandardError()) + QStringLiteral(" (xmllint ") + KV_XMLLINT +
               QStringLiteral(")");
    return QString();
}

// The body as Python's zlib inflates it from the file (null when Python is not there).
inline QByteArray pythonInflate(const QString& path)
{
    const QString script = QStringLiteral("import sys, zlib\n"
                                          "d = open(sys.argv[1], 'rb').read()\n"
                                          "packed = int.from_bytes(d[56:60], 'little')\n"
                                          "sys.stdout.buffer.write(zlib.decompress(d[60:60 + packed]))\n");
    QProcess python;
    python.start(QStringLiteral(KV_PYTHON3), {QStringLiteral("-c"), script, path});
    if (!python.waitForFinished(30000) || python.exitCode() != 0)
        return QByteArray();
    return python.readAllStandardOutput();
}
} // namespace KvDeviceFileTest

#endif
