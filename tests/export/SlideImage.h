#ifndef KV_TESTS_SLIDE_IMAGE_H
#define KV_TESTS_SLIDE_IMAGE_H

// Slides read back by an independent reader: netpbm's sldtoppm turns a slide file into a
// PPM image, which the tests look at pixel by pixel.

#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QString>

namespace KvSlideTest
{
// The picture of the slide file as sldtoppm draws it; a null image when the reader fails.
// stderrText receives what the reader said.
inline QImage readSlide(const QString& path, QString* stderrText = nullptr)
{
    QProcess reader;
    reader.start(QStringLiteral("sldtoppm"), {path});
    if (!reader.waitForFinished(30000))
    {
        reader.kill();
        reader.waitForFinished(5000);
        return QImage();
    }
    if (stderrText)
        *stderrText = QString::fromLocal8Bit(reader.readAllStandardError());
    if (reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0)
        return QImage();
    QImage image;
    image.loadFromData(reader.readAllStandardOutput(), "PPM");
    return image;
}

// Whether the pixel at (x, y), counted from the lower left as in the slide, is not black
// (the slide's background). sldtoppm puts row 0 at the top.
inline bool lit(const QImage& image, int x, int y)
{
    const int row = image.height() - 1 - y;
    if (x < 0 || row < 0 || x >= image.width() || row >= image.height())
        return false;
    return (image.pixel(x, row) & 0xFFFFFF) != 0;
}

// Whether any pixel within distance r of (x, y) (slide coordinates) is lit.
inline bool litNear(const QImage& image, int x, int y, int r = 1)
{
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx)
            if (lit(image, x + dx, y + dy))
                return true;
    return false;
}

inline QRgb colorAt(const QImage& image, int x, int y)
{
    return image.pixel(x, image.height() - 1 - y) & 0xFFFFFF;
}

inline int litCount(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != 0)
                ++count;
    return count;
}

inline QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The 16-bit little-endian word at the byte offset.
inline int word(const QByteArray& bytes, int offset)
{
    return static_cast<unsigned char>(bytes[offset]) | (static_cast<unsigned char>(bytes[offset + 1]) << 8);
}
} // namespace KvSlideTest

#endif
