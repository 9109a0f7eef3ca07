/*
 * Opens a PDF, an SVG or a raster image as the painter's device, lets the caller's functor paint
 * one page on it and finishes the file. The extension, compared in lower case, picks the branch,
 * and the functor runs after the paper colour is in place. The painter outlives the devices
 * declared inside the branches, so it must be ended before a branch returns.
 */
#pragma once

// The paint devices of the bare QPainter program (see BenchBareDrawing.h).

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <cmath>

namespace KvBench
{
template <class Paint>
bool writeBarePage(const QString& path, const QSizeF& sizePx, int dpi, const QColor& paper, Paint paint)
{
    const QRectF page(QPointF(0, 0), sizePx);
    const QString lower = path.toLower();
    QPainter painter;
    if (lower.endsWith(".pdf"))
    {
        QPdfWriter writer(path);
        writer.setResolution(dpi);
        writer.setPdfVersion(QPagedPaintDevice::PdfVersion_1_6);
        // At 100 dpi 1654 pixels become 420.1 mm, so the page is again sizePx units wide for the
        // painter; ExactMatch keeps Qt from snapping that to a nearby standard size.
        const QSizeF mm(sizePx.width() * 25.4 / dpi, sizePx.height() * 25.4 / dpi);
        writer.setPageLayout(QPageLayout(QPageSize(mm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                                         QPageLayout::Portrait, QMarginsF()));
        if (!painter.begin(&writer))
            return false;
        if (paper != Qt::white)
            painter.fillRect(page, paper);
        paint(painter, page);
        return painter.end();
    }
    if (lower.endsWith(".svg"))
    {
        QSvgGenerator generator;
        generator.setFileName(path);
        generator.setResolution(dpi);
        generator.setSize(sizePx.toSize());
        generator.setViewBox(page);
        if (!painter.begin(&generator))
            return false;
        painter.fillRect(page, paper);
        paint(painter, page);
        return painter.end();
    }
    QImage image(sizePx.toSize(), QImage::Format_RGB32);
    image.fill(paper);
    if (!painter.begin(&image))
        return false;
    // As the raster devices paint: antialiased lines and fills, text without.
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    paint(painter, page);
    painter.end();
    // A path that ends in none of .pdf, .svg and .png is saved as JPEG.
    return image.save(path, lower.endsWith(".png") ? "PNG" : "JPG");
}
} // namespace KvBench
