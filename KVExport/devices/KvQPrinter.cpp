/*
 * Wraps QPrinter so that its settings can be reached through virtual methods, many of which just
 * forward. Paper sizes and margins go through Qt's page layout classes, which have no device pixel
 * unit, so values in device pixels are converted to or from points with the current resolution.
 * The resolution must therefore be set before pixel values are passed in. The base class's
 * setPaper() changes the orientation alone, while CKvQPrinter_mac passes the paper index on to
 * CKvSystemMacPrinter.
 */
#include "KvQPrinter.h"

#include "KvSystemMacPrinter.h"

#include <QPageLayout>
#include <QPageSize>

namespace
{
// QPrinter::Unit and QPageLayout::Unit agree up to the device pixel, which is a point scaled
// by the resolution.
bool isDevicePixel(QPrinter::Unit unit)
{
    return unit == QPrinter::DevicePixel;
}

QPageLayout::Unit layoutUnit(QPrinter::Unit unit)
{
    return isDevicePixel(unit) ? QPageLayout::Point : static_cast<QPageLayout::Unit>(unit);
}
} // namespace

CKvQPrinter::CKvQPrinter(const QPrinterInfo& info, QPrinter::PrinterMode mode) : QPrinter(info, mode) {}

CKvQPrinter::~CKvQPrinter() = default;

bool CKvQPrinter::isTransformSupported() const
{
    return true;
}

void CKvQPrinter::getPageMargins(double* left, double* top, double* right, double* bottom,
                                 QPrinter::Unit unit) const
{
    QMarginsF margins = pageLayout().margins(layoutUnit(unit));
    // Points become pixels at resolution / 72: at 600 dpi a 12 point margin is 100 pixels. The
    // qualified call reads QPrinter's own resolution, past an override of resolution().
    if (isDevicePixel(unit))
        margins *= QPrinter::resolution() / 72.0;
    // A null pointer skips that side, so callers can ask for single margins.
    if (left)
        *left = margins.left();
    if (top)
        *top = margins.top();
    if (right)
        *right = margins.right();
    if (bottom)
        *bottom = margins.bottom();
}

QPagedPaintDevice::PageSize CKvQPrinter::paperSize() const
{
    return static_cast<QPagedPaintDevice::PageSize>(pageLayout().pageSize().id());
}

QPaintDevice* CKvQPrinter::paintDevice()
{
    return this;
}

QString CKvQPrinter::printerName() const
{
    return QPrinter::printerName();
}

int CKvQPrinter::resolution() const
{
    return QPrinter::resolution();
}

QRect CKvQPrinter::paperRect() const
{
    return QPrinter::paperRect(QPrinter::DevicePixel).toRect();
}

QRect CKvQPrinter::pageRect() const
{
    return QPrinter::pageRect(QPrinter::DevicePixel).toRect();
}

QRectF CKvQPrinter::paperRect(QPrinter::Unit unit) const
{
    return QPrinter::paperRect(unit);
}

QRectF CKvQPrinter::pageRect(QPrinter::Unit unit) const
{
    return QPrinter::pageRect(unit);
}

void CKvQPrinter::setPaper(QPrinter::Orientation orientation, int, const OdGePoint2d&,
                           OdDbPlotSettings::PlotPaperUnits)
{
    setOrientation(orientation);
}

void CKvQPrinter::setResolution(int dpi)
{
    QPrinter::setResolution(dpi);
}

void CKvQPrinter::setNumCopies(int copies)
{
    setCopyCount(copies);
}

int CKvQPrinter::numCopies() const
{
    return copyCount();
}

void CKvQPrinter::setOutputFileName(const QString& fileName)
{
    QPrinter::setOutputFileName(fileName);
}

void CKvQPrinter::setColorMode(QPrinter::ColorMode mode)
{
    QPrinter::setColorMode(mode);
}

void CKvQPrinter::setPaperSource(QPrinter::PaperSource source)
{
    QPrinter::setPaperSource(source);
}

void CKvQPrinter::setDuplex(QPrinter::DuplexMode duplex)
{
    QPrinter::setDuplex(duplex);
}

void CKvQPrinter::setCollateCopies(bool collate)
{
    QPrinter::setCollateCopies(collate);
}

void CKvQPrinter::setFullPage(bool fullPage)
{
    QPrinter::setFullPage(fullPage);
}

void CKvQPrinter::setPageMargins(double left, double top, double right, double bottom, QPrinter::Unit unit)
{
    QMarginsF margins(left, top, right, bottom);
    // The inverse of getPageMargins(): at 600 dpi, 100 pixels are stored as 12 points.
    if (isDevicePixel(unit))
        margins *= 72.0 / QPrinter::resolution();
    QPagedPaintDevice::setPageMargins(margins, layoutUnit(unit));
}

void CKvQPrinter::setOrientation(const QPrinter::Orientation& orientation)
{
    setPageOrientation(orientation == QPrinter::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

void CKvQPrinter::setPaperSize(const QSizeF& size, const QPrinter::Unit& unit)
{
    QSizeF points = size;
    QPageSize::Unit sizeUnit = static_cast<QPageSize::Unit>(unit);
    if (isDevicePixel(unit))
    {
        // At 600 dpi a sheet of 5100 by 6600 pixels becomes 612 by 792 points. The unit has to
        // change with it, since QPageSize has no device pixel and the cast above yields no valid
        // unit for it.
        points = size * (72.0 / QPrinter::resolution());
        sizeUnit = QPageSize::Point;
    }
    // The fuzzy match lets a size that is slightly off, as converted pixels can be, still be
    // recognised as a standard paper.
    setPageSize(QPageSize(points, sizeUnit, QString(), QPageSize::FuzzyMatch));
}

void CKvQPrinter::setPaperSize(QPagedPaintDevice::PageSize size)
{
    setPageSize(QPageSize(static_cast<QPageSize::PageSizeId>(size)));
}

void CKvQPrinter::AdjustRotation(OdDbPlotSettings::PlotRotation&) {}

QString CKvQPrinter::GetFormName()
{
    return QString();
}

void CKvQPrinter::SetFormName(const QString&) {}

QString CKvQPrinter::getNativeFormatExtension()
{
    return QStringLiteral("PLT");
}

CKvQPrinter_mac::CKvQPrinter_mac(const QPrinterInfo& info, QPrinter::PrinterMode mode)
    : CKvQPrinter(info, mode)
{
}

void CKvQPrinter_mac::setPaper(QPrinter::Orientation orientation, int paperIndex, const OdGePoint2d&,
                               OdDbPlotSettings::PlotPaperUnits)
{
    // No printer is passed: CKvSystemMacPrinter looks up the printer object of the current device
    // itself, so this object gets the paper when it is that device's printer.
    CKvSystemMacPrinter::setPaper(orientation, paperIndex);
}

void CKvQPrinter_mac::AdjustRotation(OdDbPlotSettings::PlotRotation&) {}

QPrintEngine* CKvQPrinter_mac::getEngine() const
{
    return printEngine();
}
