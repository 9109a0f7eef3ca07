// The quick paper image of the print dialog: the sheet geometry of the page setup on the
// current device, the fit test of its plot area, and the sheet painted as the device holds
// it, with the rendered image, its shadow, the printable-area frame and the texts.

#include "KvQtPrintSettings.h"

#include "KvExportSettings.h"
#include "KvPlCustomProperties.h"
#include "KvPlPlotConfig.h"
#include "KvPlPlotConfigMgrImp.h"
#include "KvPreviewPlotter.h"
#include "KvPrintDialogHelpers.h"
#include "KvSceneUpdateLock.h"

#include "DbDatabase.h"
#include "Ge/GeTol.h"
#include "KvDisplayDeviceBase.h"
#include "KvGLPrintContext.h"
#include "OdError.h"

#include <QCoreApplication>
#include <QDebug>
#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QTransform>

#include <cmath>

namespace
{
using KvPrintDialog::kMillimetresPerInch;

// Resolution at which the sheet is measured. The previews scale the result to their canvas, so
// there just the proportions matter.
const double kFitDpi = 1200.0;
// In pixels at the resolution above, so it absorbs rounding and no visible overhang.
const double kFitTolerance = 1e-05;
// Taken off the canvas once per direction. livePreviewPaperImageSize takes off the same amount, so
// that an image rendered for that size matches the sheet painted here.
const int kBorder = 40;
// Pixels by which the sheet sits above the middle of the canvas; y grows downwards, so it is
// subtracted.
const int kCentreLift = 7;
const int kShadowExtent = 40;
const double kFrameTolerance = 1e-06;
const double kFrameInset = 1e-04;
// Applied to the unscaled rectangles when the single edges are tested, unlike kFrameTolerance,
// which compares scaled ones.
const double kEdgeTolerance = 1e-10;

// The colours of the plot area, made on first use.
struct PlotAreaColours
{
    QColor greenPen{0, 190, 0, 255};
    QColor greenFillColor{0, 190, 0, 70};
    QColor redPen{255, 0, 0, 127};
    QColor redPen2{255, 0, 0, 255};
    QColor redFillColor{255, 0, 0, 70};
};

// A rectangle of the transposed sheet (centre mx, my) turned as the device holds the sheet:
// mirrored left to right for 90 degrees, both ways for 180, top to bottom for 270.
QRectF toDeviceOrientation(const QRectF& rect, OdDbPlotSettings::PlotRotation rotation, double mx, double my)
{
    // Mirroring moves the rectangle and keeps its size. With the centre at x = 50, one from 10 to
    // 30 moves to 2 * 50 - 30 = 70 and spans 70 to 90.
    QRectF mapped = rect;
    if (rotation == OdDbPlotSettings::k90degrees || rotation == OdDbPlotSettings::k180degrees)
        mapped.moveLeft(2.0 * mx - rect.right());
    if (rotation == OdDbPlotSettings::k180degrees || rotation == OdDbPlotSettings::k270degrees)
        mapped.moveTop(2.0 * my - rect.bottom());
    return mapped;
}

QRectF scaled(const QRectF& rect, double s)
{
    // The position is scaled with the size, so rectangles of one sheet keep their places relative
    // to each other.
    return QRectF(rect.x() * s, rect.y() * s, rect.width() * s, rect.height() * s);
}

// The rectangle with each edge on the closest whole pixel.
QRectF snapped(const QRectF& rect)
{
    const int left = qRound(rect.left());
    const int top = qRound(rect.top());
    // The width is the distance between the rounded edges, not the rounded width: 0.4 to 2.6 gives
    // 0 to 3, hence 3, where rounding 2.2 would give 2. Neighbouring rectangles so meet without a
    // gap.
    return QRectF(left, top, qRound(rect.right()) - left, qRound(rect.bottom()) - top);
}

QPen plainPen(const QColor& color, double width)
{
    QPen pen(color, width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    return pen;
}

QString corners(const QRectF& rect)
{
    return QStringLiteral("%1 %2 %3 %4")
        .arg(QString::number(rect.left(), 'g', 6), QString::number(rect.top(), 'g', 6),
             QString::number(rect.right(), 'g', 6), QString::number(rect.bottom(), 'g', 6));
}

// The print-debugging overlay: the painter's axes and the three rectangles as numbers.
void drawDiagnostics(QPainter& painter, const QRectF& sheet, const QRectF& printable, const QRectF& plot)
{
    painter.setPen(plainPen(Qt::red, 1));
    painter.drawLine(QPointF(10, 10), QPointF(40, 10));
    painter.setPen(plainPen(Qt::green, 1));
    painter.drawLine(QPointF(10, 10), QPointF(10, 40));
    const QString text = QStringLiteral("previewQuickImage\n%1\n%2\n%3")
                             .arg(QStringLiteral("paper: ") + corners(sheet), QStringLiteral("page: ") + corners(printable),
                                  QStringLiteral("plot: ") + corners(plot));
    painter.setPen(Qt::white);
    // White copies shifted by up to a pixel form a halo that keeps the dark text readable on any
    // picture.
    const QPointF shifts[] = {{0, 0}, {-1, -1}, {1, 1}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const QPointF& shift : shifts)
        painter.drawText(printable.translated(shift), Qt::AlignCenter, text);
    painter.setPen(QColor::fromRgbF(0, 0, 0.5, 1));
    painter.drawText(printable, Qt::AlignCenter, text);
}
} // namespace

// Measures the sheet, its printable part and the plot area through an export job, and tells
// whether the plot area lies within the printable part. Outputs may be null. Returns before the
// job leave them untouched, so callers pass empty rectangles and read a zero size as no sheet.
bool CKvQtPrintSettings::activeLayoutFitsPaper(QRectF* paper, QRectF* printable, QRectF* printableMm,
                                               QRectF* plotArea) const
{
    // Both locks of a preview render, in its order; given back in reverse, also on errors.
    const CKvMutex::Locker painting = CKvDisplayDeviceBase::lockDisplayDevicePainting();
    // Declared after the painting lock and therefore released before it.
    const CKvSceneUpdateLock sceneUpdate;

    OdDbDatabase* db = database();
    if (!db)
        return false;
    const OdDbObjectId layoutId = db->currentLayoutId();
    // The job works on a scratch object filled from the model, so it sees the values now in the
    // dialog without the layout being changed.
    const OdDbPlotSettingsPtr scratch = OdDbPlotSettings::createObject();
    copy(*scratch);

    // Without a device configuration, or one without its properties, nothing is known of
    // the sheet: that is no fit.
    CKvPlPlotConfigManagerImp* manager = GetPlotConfigManager();
    CKvPlPlotConfig* config = manager ? manager->getCurrentConfig() : nullptr;
    if (!config)
        return false;
    if (scratch->plotType() == OdDbPlotSettings::kWindow)
    {
        double xmin = 0.0, ymin = 0.0, xmax = 0.0, ymax = 0.0;
        scratch->getPlotWindowArea(xmin, ymin, xmax, ymax);
        const double tolerance = OdGeContext::gTol.equalPoint();
        // A plot window without width or height gives no area to scale to the paper, so it counts
        // as no fit.
        if (std::fabs(xmax - xmin) < tolerance || std::fabs(ymax - ymin) < tolerance)
            return false;
    }
    if (!config->GetCustomProperties())
        return false;

    // The stop flag as it stands now: the job reads a plain flag, the model keeps an atomic
    // one that another thread may set.
    volatile bool aborted = isPreviewAborted();
    // The job gets the address of the flag, which is why the flag is declared before it and
    // outlives it.
    CKvExportSettings job(layoutId, scratch.get(), CKvString(), true, &aborted);
    job.SetDPI(kFitDpi, kFitDpi);
    // The same page in two units: pixels for drawing and for the fit test, millimetres for the
    // texts.
    const CKvExportSettings::Paper pixels = job.GetPaper(OdDbPlotSettings::kPixels);
    const CKvExportSettings::Paper millimetres = job.GetPaper(OdDbPlotSettings::kMillimeters);
    if (paper)
        *paper = pixels.paper();
    if (printable)
        *printable = pixels.page();
    if (printableMm)
        *printableMm = millimetres.page();
    // Without a plot area to report the fit is not tested, so true then means just that the sheet
    // is known.
    if (!plotArea)
        return true;

    QRectF area;
    job.GetAreaToPlotDevUnits(pixels.paper(), area);
    *plotArea = area;
    // An empty plot area has nothing that could stick out and counts as fitting.
    if (area.width() == 0.0 || area.height() == 0.0)
        return true;
    const QRectF page = pixels.page();
    // Touching edges fit. With the page ending at 1000, a plot area ending at 1000.000005 passes
    // and one ending at 1000.1 does not.
    return area.x() >= page.x() - kFitTolerance && area.y() >= page.y() - kFitTolerance &&
           area.right() <= page.right() + kFitTolerance && area.bottom() <= page.bottom() + kFitTolerance;
}

CKvRenderedImage CKvQtPrintSettings::previewQuickImage(QSize size, bool highlightPlotArea, bool withPlotArea)
{
    // The other overload takes its image by reference and may replace it, so it needs a real
    // object even when there is no picture.
    QImage none;
    return previewQuickImage(none, size, highlightPlotArea, withPlotArea);
}

// Measures the sheet, turns it as the device holds it, scales it into the canvas and paints image,
// frame, edge marks and texts data in that order. For a turned page the image passed in is
// replaced by the turned one.
CKvRenderedImage CKvQtPrintSettings::previewQuickImage(QImage& image, QSize size, bool highlightPlotArea,
                                                       bool withPlotArea)
{
    QImage canvas(size, QImage::Format_ARGB32);
    CKvRenderedImage record;
    canvas.fill(m_backgroundColor);
    if (!database())
    {
        record.image = canvas;
        return record;
    }

    // Set inside the painter's block and tested behind it, so that the painter has ended before
    // the method returns.
    bool emptySheet = false;
    {
        QPainter painter(&canvas);
        try
        {
            QRectF sheet, printable, printableMm, plot;
            // A null plot area skips the fit test as well as the measuring.
            bool fits = activeLayoutFitsPaper(&sheet, &printable, &printableMm, withPlotArea ? &plot : nullptr);

            const OdDbPlotSettings::PlotRotation turn = rotation();
            // First half of the turn: rotateRect transposes the rectangles where the rotation asks
            // for it. The mirroring follows in toDeviceOrientation, once the centre of the sheet
            // is known.
            sheet = rotateRect(sheet, turn);
            printable = rotateRect(printable, turn);
            if (withPlotArea)
                plot = rotateRect(plot, turn);
            printableMm = rotateRect(printableMm, turn);
            record.rotation = turn;
            // The printable area in the units of the texts: pixels for pixel papers.
            const QSizeF printableSize =
                paperUnits() == OdDbPlotSettings::kPixels ? printable.size() : printableMm.size();

            if (plotType() == OdDbPlotSettings::kLayout)
            {
                // For a layout plot the sheet itself is the plot area. It counts as fitting
                // whatever the test said, so no edge is marked.
                fits = true;
                if (withPlotArea)
                    plot = sheet;
            }
            if (sheet.width() == 0.0 || sheet.height() == 0.0)
            {
                emptySheet = true;
            }
            else
            {
                // Fit the sheet into the canvas less its border and turn it to the device.
                const double s = qMin((canvas.height() - kBorder) / sheet.height(),
                                      (canvas.width() - kBorder) / sheet.width());
                // The centre is read before anything is mirrored, because all three rectangles
                // must turn about the same point.
                const double mx = sheet.center().x();
                const double my = sheet.center().y();
                sheet = toDeviceOrientation(sheet, turn, mx, my);
                printable = toDeviceOrientation(printable, turn, mx, my);
                plot = toDeviceOrientation(plot, turn, mx, my);
                const QRectF scaledPrintable = scaled(printable, s);
                const QRectF scaledPlot = scaled(plot, s);
                // Relative to the sheet, in preview pixels. paintedPlotRect further down is the
                // same rectangle in canvas coordinates.
                if (withPlotArea)
                    record.plotRect = scaledPlot;
                const double sheetWidth = sheet.width() * s;
                const double sheetHeight = sheet.height() * s;
                const QRectF scaledSheet(0.0, 0.0, sheetWidth, sheetHeight);

                QTransform transform;
                // Both steps are rounded, so the sheet's corner lands on a whole pixel. A 360 x
                // 200 sheet on a 400 x 300 canvas starts at 200 - 180 = 20 and 150 - 7 - 100 = 43.
                transform.translate(qRound(canvas.width() / 2.0), qRound(canvas.height() / 2.0) - kCentreLift);
                transform.translate(qRound(-sheetWidth / 2.0), qRound(-sheetHeight / 2.0));
                // Matched by a restore in both branches of the plot area test below, which drops
                // the transform, pens and hints set in between.
                painter.save();
                painter.setTransform(transform);

                // The rendered sheet as the device holds it, and its shadow.
                if (turn == OdDbPlotSettings::k90degrees || turn == OdDbPlotSettings::k180degrees ||
                    turn == OdDbPlotSettings::k270degrees)
                    image = image.transformed(QTransform().rotate(90.0 * turn), Qt::FastTransformation);
                auto* shadow = new QGraphicsDropShadowEffect;
                shadow->setColor(QColor(0, 0, 0, 200));
                shadow->setOffset(0, 5);
                shadow->setBlurRadius(26);
                // The result is larger than the image, as it has room for the blur. The surplus is
                // worked out from the two widths when it is drawn.
                const QImage shadowed = CKvPreviewPlotter::applyEffectToImage(image, shadow, kShadowExtent);

                // The image is expected in exactly the size of the painted sheet. A mismatch is
                // just logged and the image is still drawn.
                if (qRound(scaledSheet.bottom()) - qRound(scaledSheet.top()) != image.height() ||
                    qRound(scaledSheet.right()) - qRound(scaledSheet.left()) != image.width())
                    qDebug() << "Preview will not match with rendered image, edges will appear outside page area!";

                const bool debugging = CKvGLPrintContext::IsPrintDebuggingEnabled();
                const QRectF snappedSheet = snapped(scaledSheet);
                if (!debugging)
                {
                    // The shadow's surplus on one side: a 300 pixel image in a 380 pixel picture
                    // gives 40. Starting that far up and left puts the image itself on the sheet.
                    const int d = (shadowed.width() - image.width()) / 2;
                    const double left = scaledSheet.left() - d;
                    const double top = scaledSheet.top() - d;
                    const QRect target(qRound(left), qRound(top), qRound(left + shadowed.width()) - qRound(left),
                                       qRound(top + shadowed.height()) - qRound(top));
                    painter.drawImage(target, shadowed, shadowed.rect());
                }
                else
                {
                    // While debugging, the bare image is stretched onto the sheet without its
                    // shadow, so its edges can be compared with the page.
                    painter.drawImage(snappedSheet, image);
                }
                painter.setRenderHint(QPainter::SmoothPixmapTransform, false);

                // The printable area, unless it spans the sheet from top to bottom.
                if (std::fabs(scaledPrintable.top() - scaledSheet.top()) > kFrameTolerance ||
                    std::fabs(scaledPrintable.bottom() - scaledSheet.bottom()) > kFrameTolerance)
                {
                    QPen dashes(QColor(0, 0, 0, 68), 1, Qt::CustomDashLine, Qt::SquareCap, Qt::BevelJoin);
                    // Dash lengths count in pen widths; with a pen of 1 that is ten pixels drawn
                    // and ten left out.
                    dashes.setDashPattern({10, 10});
                    painter.setRenderHints(painter.renderHints(), false);
                    painter.setPen(dashes);
                    painter.setBrush(Qt::NoBrush);
                    // Cut to the sheet, so a printable area that reaches beyond it cannot draw a
                    // frame outside the page.
                    painter.drawRect(snappedSheet.intersected(scaledPrintable)
                                         .adjusted(kFrameInset, kFrameInset, -kFrameInset, -kFrameInset));
                }

                if (debugging)
                    drawDiagnostics(painter, scaledSheet, scaledPrintable, scaledPlot);

                if (withPlotArea)
                {
                    static const PlotAreaColours colours;
                    if (fits)
                    {
                        // A plot area that fits needs no test of single edges. It also covers the
                        // layout case, where fits was set by hand.
                        record.leftInside = record.topInside = record.rightInside = record.bottomInside = true;
                    }
                    else
                    {
                        // The rectangles are already turned to the device, so left and top mean
                        // the sides as they appear in the picture.
                        record.leftInside = printable.x() - kEdgeTolerance <= plot.x();
                        record.topInside = printable.y() - kEdgeTolerance <= plot.y();
                        record.rightInside = plot.right() <= printable.right() + kEdgeTolerance;
                        record.bottomInside = plot.bottom() <= printable.bottom() + kEdgeTolerance;
                    }

                    // Drops the dashed pen and the changed hints. The transform goes with them and
                    // has to be set again for the edge marks.
                    painter.restore();
                    painter.setTransform(transform);
                    painter.setPen(plainPen(colours.redPen2, 2));
                    // The mark runs along the whole edge of the sheet on the side where the plot
                    // area overhangs, not along the plot area itself.
                    if (!record.leftInside)
                        painter.drawLine(QPointF(0, 0), QPointF(0, sheetHeight));
                    if (!record.topInside)
                        painter.drawLine(QPointF(0, 0), QPointF(sheetWidth, 0));
                    if (!record.rightInside)
                        painter.drawLine(QPointF(sheetWidth, 0), QPointF(sheetWidth, sheetHeight));
                    if (!record.bottomInside)
                        painter.drawLine(QPointF(0, sheetHeight), QPointF(sheetWidth, sheetHeight));
                    // Must be read before resetTransform, as the painter's transform is what turns
                    // sheet coordinates into canvas coordinates.
                    record.paintedPlotRect = painter.transform().mapRect(scaledPlot);

                    // The hatched plot area needs both the caller's wish and print debugging; the
                    // red edge marks above do not depend on either.
                    if (highlightPlotArea && debugging)
                    {
                        painter.setOpacity(0.5);
                        const QColor& outline = fits ? colours.greenPen : colours.redPen2;
                        const QColor& fill = fits ? colours.greenFillColor : colours.redFillColor;
                        painter.setPen(plainPen(outline, 1));
                        painter.setBrush(Qt::NoBrush);
                        painter.drawRect(scaledPlot);
                        // The outline is already drawn. The second pass has no pen, so just the
                        // hatching is added.
                        painter.setPen(Qt::NoPen);
                        painter.setBrush(QBrush(fill, Qt::FDiagPattern));
                        painter.drawRect(scaledPlot);
                        painter.setOpacity(1.0);
                    }
                    painter.resetTransform();
                }
                else
                {
                    painter.restore();
                }

                // The texts, in the page setup's paper units.
                double width = paperWidth();
                double height = paperHeight();
                double printableWidth = printableSize.width();
                double printableHeight = printableSize.height();
                QString label;
                int decimals = 0;
                switch (paperUnits())
                {
                case OdDbPlotSettings::kInches:
                    // The page setup gives millimetres whatever its units are: 297 x 210 is shown
                    // as "11.69 x 8.27 Inches".
                    width /= kMillimetresPerInch;
                    height /= kMillimetresPerInch;
                    printableWidth /= kMillimetresPerInch;
                    printableHeight /= kMillimetresPerInch;
                    label = QStringLiteral("Inches");
                    decimals = 2;
                    break;
                case OdDbPlotSettings::kMillimeters:
                    label = QStringLiteral("mm");
                    break;
                case OdDbPlotSettings::kPixels:
                    label = QStringLiteral("Pixels");
                    break;
                // For other units the numbers stay unconverted, without decimals in the size text
                // and without a label.
                default:
                    break;
                }
                record.paperSizeText = QStringLiteral("%1 x %2 %3")
                                           .arg(QString::number(width, 'f', decimals),
                                                QString::number(height, 'f', decimals), label);
                // The tool tip uses up to six significant digits where the size text has fixed
                // decimals: 11.6929 here, 11.69 there.
                record.toolTip =
                    QCoreApplication::translate("QObject", "Paper size: %1 x %2 %3 \nPrintable area: %4 x %5 %6")
                        .arg(QString::number(width, 'g', 6), QString::number(height, 'g', 6), label,
                             QString::number(printableWidth, 'g', 6), QString::number(printableHeight, 'g', 6),
                             label);
                // The model keeps the texts of the last sheet that was painted to the end. An
                // empty sheet or an SDK error before this point leaves the earlier ones in place.
                m_paperSizeText = record.paperSizeText;
                m_toolTip = record.toolTip;
            }
        }
        catch (const OdError& error)
        {
            // The drawing SDK failed on the way: the picture as far as it was painted.
            qDebug() << "previewQuickImage:" << QString::fromWCharArray(error.description().c_str());
        }
    }
    // Without a sheet the caller gets a record without a picture, not a canvas showing just the
    // background.
    if (emptySheet)
        return CKvRenderedImage();
    record.image = canvas;
    return record;
}

// Gives the largest size with the sheet's proportions that fits the given one. No database, no
// known sheet or an SDK error gives 0 x 0, which callers have to expect.
QSize CKvQtPrintSettings::quickImageSize(QSize size) const
{
    if (!database())
        return QSize(0, 0);
    try
    {
        QRectF sheet, printable, printableMm, plot;
        activeLayoutFitsPaper(&sheet, &printable, &printableMm, &plot);
        if (sheet.width() == 0.0 || sheet.height() == 0.0)
            return QSize(0, 0);
        // The tighter direction decides: a 2000 x 1000 sheet in 300 x 300 has factors 0.15 and 0.3
        // and gives 300 x 150.
        const double s = qMin(size.height() / sheet.height(), size.width() / sheet.width());
        return QSize(qRound(sheet.width() * s), qRound(sheet.height() * s));
    }
    catch (const OdError&)
    {
        return QSize(0, 0);
    }
}

QSize CKvQtPrintSettings::livePreviewPaperImageSize(QSize size)
{
    // A canvas of 440 x 340 leaves 400 x 300 for the paper. The result is not held at zero, so a
    // canvas under 40 pixels gives a negative size.
    return QSize(size.width() - kBorder, size.height() - kBorder);
}

CKvRenderedImage CKvQtPrintSettings::previewNotAvailable(QSize)
{
    // There is no picture to stand in here: the size is ignored and the record is empty, unlike
    // previewQuickImageNotAvailable, which paints a bare page.
    return CKvRenderedImage();
}
