#ifndef KV_TESTS_PDF_RENDER_COMPARISON_H
#define KV_TESTS_PDF_RENDER_COMPARISON_H

// Two PDF files compared as poppler draws them: the pages, rendered by pdftoppm, differ
// where a pixel of one has no pixel of the other within one pixel around it that is near in
// every channel. Antialiasing of an edge that lies a fraction of a pixel elsewhere, or is
// covered a little more or less, finds its match next to it; a missing, moved, thicker or
// recoloured line, fill or glyph does not.

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdlib>

namespace KvPdfRenderComparison
{
// Page `page` (from 1) of the file at `dpi`, or a null image when pdftoppm cannot draw it.
inline QImage render(const QString& pdf, int page, int dpi, const QString& scratch)
{
    QProcess process;
    process.start("pdftoppm", {"-r", QString::number(dpi), "-f", QString::number(page), "-l", QString::number(page),
                               "-png", "-singlefile", pdf, scratch});
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QImage();
    QImage image(scratch + ".png");
    QFile::remove(scratch + ".png");
    return image.convertToFormat(QImage::Format_RGB32);
}

struct Difference
{
    bool sameSize = false;
    long long pixels = 0;   // pixels without a match
    long long ink = 0;      // pixels of the first image that are not white
    long long total = 0;
    double share() const { return total > 0 ? double(pixels) / double(total) : 1.0; }
};

// Pixels of either image whose value no pixel of the other within one pixel matches within
// `tolerance` (0 to 255) in every channel.
inline Difference compare(const QImage& a, const QImage& b, int tolerance)
{
    Difference d;
    d.sameSize = !a.isNull() && a.size() == b.size();
    if (!d.sameSize)
        return d;
    const int w = a.width(), h = a.height();
    d.total = static_cast<long long>(w) * h;
    auto near = [tolerance](QRgb p, QRgb q)
    {
        return std::abs(qRed(p) - qRed(q)) <= tolerance && std::abs(qGreen(p) - qGreen(q)) <= tolerance &&
               std::abs(qBlue(p) - qBlue(q)) <= tolerance;
    };
    auto unmatched = [&](const QImage& x, const QImage& y, int px, int py)
    {
        const QRgb p = reinterpret_cast<const QRgb*>(x.constScanLine(py))[px];
        for (int qy = std::max(0, py - 1); qy <= std::min(h - 1, py + 1); ++qy)
        {
            const QRgb* line = reinterpret_cast<const QRgb*>(y.constScanLine(qy));
            for (int qx = std::max(0, px - 1); qx <= std::min(w - 1, px + 1); ++qx)
                if (near(p, line[qx]))
                    return false;
        }
        return true;
    };
    for (int y = 0; y < h; ++y)
    {
        const QRgb* la = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const QRgb* lb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < w; ++x)
        {
            if ((la[x] & 0xFFFFFFu) != 0xFFFFFFu)
                ++d.ink;
            if (la[x] == lb[x])
                continue;
            if (unmatched(a, b, x, y) || unmatched(b, a, x, y))
                ++d.pixels;
        }
    }
    return d;
}
} // namespace KvPdfRenderComparison

#endif
