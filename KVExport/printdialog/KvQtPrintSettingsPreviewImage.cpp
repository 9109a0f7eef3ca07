// Rendered previews composed into pictures of the whole sheet: the page of a live preview,
// the image scaled to a size, the sheet on a grey surround, and the placeholder shown while
// no preview exists.

#include "KvQtPrintSettings.h"

#include "KvUtils.h"
#include "OdError.h"

#include <QDebug>
#include <QPainter>

namespace
{
// Pixels taken off the canvas in each direction, shared by both sides: a centred sheet keeps at
// least about 20 on each.
const int kBorder = 40;

// a / b, and 0 when b is 0: a paper or image of no size gives no factor, never an infinite
// or undefined one.
double divided(double a, double b)
{
    return b == 0.0 ? 0.0 : a / b;
}

// Cuts towards zero, so 9.9 gives 9 and -0.5 gives 0. Rectangles made with it may end a pixel
// short, which is why the canvases are filled first.
int truncated(double value)
{
    return static_cast<int>(value);
}

// A new QImage holds undefined pixels until it is filled. The format has no transparency.
QImage whiteCanvas(QSize size)
{
    QImage canvas(size, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    return canvas;
}
} // namespace

// With asPage the picture is stretched into the printable part of a page; otherwise it is scaled
// into targetSize. The image is a copy, so the scaling done in the other method does not reach the
// caller.
CKvRenderedImage CKvQtPrintSettings::previewImageWithoutMargins(QImage image, QSize pageSize, QSize targetSize,
                                                                bool keepMargins, bool asPage, bool, bool) const
{
    if (!asPage)
        return _previewImageWithoutMargins(image, targetSize, keepMargins, false);

    if (isPreviewAborted())
        return CKvRenderedImage();
    // The page is drawn at twice its size in both directions, 300 x 200 giving 600 x 400. The
    // target size plays no part here.
    const int width = qRound(2.0 * pageSize.width());
    const int height = qRound(2.0 * pageSize.height());
    QImage canvas = whiteCanvas(QSize(width, height));
    const double w = paperWidth();
    const double h = paperHeight();
    // A paper of no width or height has no printable part to put the picture in: the page
    // stays bare, as the placeholder page of a live preview.
    if (!image.isNull() && w != 0.0 && h != 0.0)
    {
        const double l = leftMargin();
        const double t = topMargin();
        const double r = rightMargin();
        const double b = bottomMargin();
        // Margins count as part of the paper here. On a 600 pixel canvas, a paper 200 wide with
        // margins of 10 puts the image at x = 30 with a width of 540.
        const QRect target(truncated(divided(l, w) * width), truncated(divided(t, h) * height),
                           truncated(divided(w - (l + r), w) * width), truncated(height * divided(h - (t + b), h)));
        QPainter painter(&canvas);
        painter.drawImage(target, image);
    }
    return CKvRenderedImage(canvas);
}

// Scales the image to fit the size, keeping its proportions unless both factors agree, and sets it
// on white. The image passed in is replaced by the scaled one.
CKvRenderedImage CKvQtPrintSettings::_previewImageWithoutMargins(QImage& image, QSize size, bool keepMargins,
                                                                 bool) const
{
    const double w = paperWidth();
    const double h = paperHeight();
    double rx = divided(size.width(), image.width());
    double ry = divided(size.height(), image.height());
    if (keepMargins)
    {
        // The factors are widened by the margins before they are compared, so they can change
        // which side limits the scaling.
        rx *= divided(w + leftMargin() + rightMargin(), w);
        ry *= divided(h + topMargin() + bottomMargin(), h);
    }
    // A null image has no width and ends here too, with a bare white canvas.
    if (rx == 0.0 || ry == 0.0)
        return CKvRenderedImage(whiteCanvas(size));

    // The smaller factor decides. A 400 x 200 image for 300 x 300 has factors 0.75 and 1.5, is
    // scaled to 300 x 150 and, without margins, sits at y = 75.
    if (rx == ry)
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    else if (rx > ry)
        image = image.scaledToHeight(size.height(), Qt::SmoothTransformation);
    else
        image = image.scaledToWidth(size.width(), Qt::SmoothTransformation);

    int x = 0, y = 0;
    if (keepMargins)
    {
        // The margin in canvas pixels: the canvas width stands for the paper width.
        x = truncated(divided(size.width(), w) * leftMargin());
        y = truncated(divided(size.height(), h) * topMargin());
    }
    else
    {
        x = (size.width() - image.width()) / 2;
        y = (size.height() - image.height()) / 2;
    }
    QImage canvas = whiteCanvas(size);
    if (!image.isNull())
    {
        QPainter painter(&canvas);
        painter.drawImage(QPoint(x, y), image);
    }
    return CKvRenderedImage(canvas);
}

// Draws a white sheet with the image inside its margins, centred on the canvas. The image passed
// in is replaced by the scaled one.
CKvRenderedImage CKvQtPrintSettings::previewImage(QImage& image, QSize size) const
{
    const double l = leftMargin();
    const double t = topMargin();
    const double r = rightMargin();
    const double b = bottomMargin();
    // Sheet size over image size: the image stands for the paper without margins, so 200 wide with
    // margins of 10 gives 1.1.
    const double kx = divided(paperWidth() + l + r, paperWidth());
    const double ky = divided(paperHeight() + t + b, paperHeight());

    // Without an image the sheet takes the size of the canvas, both factors become 1 and no grey
    // surround is drawn.
    double w0 = image.isNull() ? size.width() : image.width() * kx;
    double h0 = image.isNull() ? size.height() : image.height() * ky;
    const double sx = divided(size.width(), w0);
    const double sy = divided(size.height(), h0);

    // White first: where the sheet fills the canvas, rounding may leave its last pixels.
    QImage canvas = whiteCanvas(size);
    QPainter painter(&canvas);
    bool surround = true;
    if (sx == sy)
    {
        w0 *= sx;
        h0 *= sy;
        if (!image.isNull())
            image = image.scaled(truncated(divided(w0, kx)), truncated(divided(h0, ky)), Qt::IgnoreAspectRatio,
                                 Qt::SmoothTransformation);
        surround = false;
    }
    else if (sx <= sy)
    {
        // The width limits: the sheet fills the canvas from side to side, and dividing by kx
        // leaves room for the margins. A 100 x 100 image with ratios of 1.1 on a 220 x 330 canvas
        // becomes about 200 wide on a sheet of 220 x 220.
        w0 *= sx;
        image = image.scaledToWidth(truncated(divided(w0, kx)), Qt::SmoothTransformation);
        h0 *= sx;
    }
    else
    {
        h0 *= sy;
        image = image.scaledToHeight(truncated(divided(h0, ky)), Qt::SmoothTransformation);
        w0 *= sy;
    }
    if (surround)
        painter.fillRect(canvas.rect(), Qt::lightGray);

    const int x0 = truncated((size.width() - w0) * 0.5);
    const int y0 = truncated((size.height() - h0) * 0.5);
    const QRect sheet(x0, y0, truncated(w0), truncated(h0));
    painter.setPen(Qt::white);
    painter.setBrush(QBrush(Qt::white, Qt::SolidPattern));
    painter.drawRect(sheet);
    if (!image.isNull())
    {
        // The slack between sheet and image is shared in proportion to the margins.
        const int x = truncated(x0 + divided(l, l + r) * (w0 - image.width()));
        // With margins of 10 above and 30 below, a slack of 40 puts 10 above the image. Without
        // margins the share is 0 and the image starts at the sheet's edge.
        const int y = truncated(y0 + divided(t, t + b) * (h0 - image.height()));
        painter.drawImage(QPoint(x, y), image);
    }
    if (surround)
    {
        // The outline comes after the image, which could otherwise cover it.
        painter.setPen(Qt::darkGray);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(sheet);
    }
    painter.end();
    return CKvRenderedImage(canvas);
}

CKvRenderedImage CKvQtPrintSettings::previewQuickImageNotAvailable(QSize size) const
{
    QImage canvas(size, QImage::Format_ARGB32);
    canvas.fill(CKvUtilsMacNative::IsBigSurOrHigherVersion() ? QColor(Qt::transparent) : QColor(0, 0, 0, 255));
    if (!database())
        return CKvRenderedImage(canvas);

    {
        QPainter painter(&canvas);
        painter.setPen(Qt::white);
        try
        {
            QRectF sheet, printable, printableMm, plot;
            // The fit result is not needed, just the sheet. An early return leaves the rectangles
            // empty, and the zero size then gives an empty record.
            activeLayoutFitsPaper(&sheet, &printable, &printableMm, &plot);
            if (sheet.width() == 0.0 || sheet.height() == 0.0)
                return CKvRenderedImage();
            // The plot-oriented sheet, fitted into the canvas less its border.
            const double s = qMin((canvas.height() - kBorder) / sheet.height(),
                                  (canvas.width() - kBorder) / sheet.width());
            const double width = sheet.width() * s;
            const double height = sheet.height() * s;
            // Moves the origin to the middle of the canvas and then back by half the sheet, so
            // that the page can be drawn from 0, 0.
            painter.translate((canvas.width() - 1) / 2, (canvas.height() - 1) / 2);
            painter.translate(-width / 2.0, -height / 2.0);
            const QRect page(0, 0, truncated(width), truncated(height));
            painter.drawRect(page);
            painter.fillRect(page, Qt::white);
            painter.resetTransform();
        }
        catch (const OdError& error)
        {
            // An SDK error is logged, and the canvas is returned with whatever was painted before
            // it.
            qDebug() << "previewQuickImageNotAvailable:" << QString::fromWCharArray(error.description().c_str());
        }
    }
    return CKvRenderedImage(canvas);
}
