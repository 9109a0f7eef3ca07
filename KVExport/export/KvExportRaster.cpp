// Raster images of a job: rendering into a QImage, writing BMP, JPEG, PNG and TIFF files,
// and the host's queries about image formats and screens.

#include "KvExport.h"
#include "KvExportImage.h"
#include "KvExportMessages.h"
#include "KvExportSettings.h"
#include "KvDevicePlotFlagSetter.h"
#include "KvLayoutBackground.h"
#include "KvPlotterBitmapDevice.h"
#include "KvSafeFile.h"

#include "KvView.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QScreen>

#include <cmath>

namespace
{
// The writer's name of a raster format; null for the other formats.
const char* rasterFormatName(CKvExport::_ExportFormat format)
{
    switch (format)
    {
    case CKvExport::kBMP:
        return "BMP";
    case CKvExport::kJPEG:
        return "JPG";
    case CKvExport::kPNG:
        return "PNG";
    case CKvExport::kTIFF:
        return "TIF";
    default:
        return nullptr;
    }
}

// The job's sheet in pixels, unrounded (never negative).
QSizeF sheetPixels(const CKvExportSettings& settings)
{
    const QRectF sheet = settings.GetPaper(OdDbPlotSettings::kPixels).sheet();
    return QSizeF(std::fabs(sheet.width()), std::fabs(sheet.height()));
}

// Rounded half away from zero; sizes the image writer can hold.
int imageSide(double pixels)
{
    return static_cast<int>(std::lround(pixels));
}

QImage filledImage(int width, int height, ODCOLORREF background)
{
    QImage image(std::max(width, 0), std::max(height, 0), QImage::Format_RGB32);
    image.fill(QColor(ODGETRED(background), ODGETGREEN(background), ODGETBLUE(background)));
    return image;
}

QString tr(const char* text)
{
    return QCoreApplication::translate("CKvExport", text);
}

// The raster device of an export, on the caller's stack.
class CKvStackBitmapDevice : public CKvPlotterBitmapDevice
{
public:
    void addRef() override {}
    void release() override {}
};

// A raster device that paints with the painter it is given and makes none of its own.
class CKvPainterBitmapDevice : public CKvStackBitmapDevice
{
public:
    bool CreatePainter() override { return GetPainter() != nullptr; }
    void DestroyPainter() override {}
};
} // namespace

QString KvRasterSize::problem(double width, double height)
{
    const double w = std::round(std::fabs(width)), h = std::round(std::fabs(height));
    if (!(w >= 1.0) || !(h >= 1.0) || !std::isfinite(w * h))
        return tr("the job has no paper or no resolution");
    if (w * h > kMaxPixels)
        return tr("the image would be %1 by %2 pixels; an image holds at most %3 pixels")
            .arg(w, 0, 'f', 0)
            .arg(h, 0, 'f', 0)
            .arg(kMaxPixels, 0, 'f', 0);
    return QString();
}

QImage GetImage(int width, int height, CKvBitmapDeviceRender* device, OdDbObjectId layoutId,
                const CKvSelectionSet* selection)
{
    if (width > 0 && height > 0 && !KvRasterSize::problem(width, height).isEmpty())
        return QImage();
    QImage result = filledImage(width, height, device ? device->GetBackground() : 0);
    if (!device || width <= 0 || height <= 0)
        return result;
    device->onSize(OdGsDCRectDouble(OdGePoint2d(0.0, height), OdGePoint2d(width, 0.0)));
    device->SetSizePreset(true);
    device->CreatePainter();
    device->InitializeLayout(layoutId);
    // A selection set of objects to draw alone is not offered by this platform's kernel:
    // the whole layout is drawn.
    (void)selection;
    try
    {
        device->Update(width - 1, height - 1, false);
    }
    catch (...)
    {
        device->DestroyPainter();
        device->DestroyLayout();
        throw;
    }
    device->DestroyPainter();
    if (const QImage* painted = device->GetImage())
        result = painted->copy();
    device->DestroyLayout();
    return result;
}

bool CKvExport::ExportToImage(const CKvExportSettings& settings, QImage& image)
{
    const QSizeF size = sheetPixels(settings);
    if (!KvRasterSize::problem(size.width(), size.height()).isEmpty())
    {
        image = QImage();
        return true;
    }
    CKvStackBitmapDevice device;
    device.SetUseTextAntialiasing(false);
    OdArray<OdSmartPtr<OdDbPlotSettings>> setups;
    settings.GetPlotSettingsArray(setups);
    device.SetUsePlotTransparency(!setups.isEmpty() && !setups[0].isNull());
    const OdDbObjectId layoutId = settings.GetLayoutId();
    device.SetBackground(KvLayoutBackground::hostBackground(layoutId));
    // A job with a page setup is an image of that plot: lineweights at the job's resolution,
    // layers that do not plot left out. The background stays the host's.
    const bool plot = !setups.isEmpty() && !setups[0].isNull();
    if (plot && settings.GetDPI().x > 0.0)
        device.SetPixelPerMM(settings.GetDPI().x / 25.4);
    CKvDevicePlotFlagSetter plotting(&device, plot);
    device.SetProgressor(settings.GetProgressor());
    image = GetImage(imageSide(size.width()), imageSide(size.height()), &device, layoutId,
                     settings.GetSelectionSet());
    // The layout's own view is drawn upright; a plot turned upside down is turned here.
    if (plot && (settings.GetPlotRotation() == OdDbPlotSettings::k180degrees ||
                 settings.GetPlotRotation() == OdDbPlotSettings::k270degrees))
        image = image.mirrored(true, true);
    return true;
}

bool CKvExport::ExportToImageExtended(const CKvExportSettings& settings, QImage& image)
{
    // The host's raster render devices are the render library's; the library's own plotter
    // bitmap device is one of them.
    CKvPainterBitmapDevice device;
    const OdDbObjectId layoutId = settings.GetLayoutId();
    const bool model = KvLayoutBackground::isModelLayout(layoutId);
    device.SetBackground(KvLayoutBackground::hostBackground(layoutId), !model);

    const QSizeF size = sheetPixels(settings);
    if (!KvRasterSize::problem(size.width(), size.height()).isEmpty())
    {
        image = QImage();
        return true;
    }
    image = filledImage(imageSide(size.width()), imageSide(size.height()), device.GetBackground());
    if (image.isNull())
        return true;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Qt4CompatiblePainting, true);
    device.SetPainter(&painter);
    const int width = static_cast<int>(size.width());
    const int height = static_cast<int>(size.height());
    device.onSize(OdGsDCRect(0, width, height, 0));

    OdSmartPtr<OdGiContextForDbDatabase> context;
    settings.SetupDeviceForPrinting(&device, context);
    if (!context.isNull())
        context->setPaletteBackground(device.GetBackground());
    device.UpdateAndDestroyLayout(size.width(), size.height());
    painter.end();
    return true;
}

bool CKvExport::ExportToRaster(_ExportFormat format, const CKvExportSettings& settings)
{
    const char* name = rasterFormatName(format);
    if (!name)
        return false;
    const QSizeF size = sheetPixels(settings);
    QString reason = KvRasterSize::problem(size.width(), size.height());
    // Nothing is drawn for an image that cannot be made.
    QImage image;
    if (reason.isEmpty())
        ExportToImage(settings, image);
    if (reason.isEmpty() && image.isNull())
        reason = tr("the job has no paper or no resolution");
    const QString path = settings.GetFileName().toQString();
    bool written = false;
    if (reason.isEmpty())
        written = KvSafeFile::saveImage(image, path, name, -1, &reason);
    if (!written)
    {
        KvExportMessages::reportError(tr("The image file %1 cannot be written: %2").arg(path, reason));
    }
    return written;
}

void CKvExport::SupportsImageFormat(const char* format, bool* canRead, bool* canWrite)
{
    const QByteArray name(format ? format : "");
    if (canRead)
    {
        *canRead = QImageReader::supportedImageFormats().contains(name);
        if (!*canRead)
        {
            QBuffer empty;
            QImageReader reader(&empty, name);
            *canRead = reader.canRead();
        }
    }
    if (canWrite)
    {
        *canWrite = QImageWriter::supportedImageFormats().contains(name);
        if (!*canWrite)
        {
            QBuffer empty;
            QImageWriter writer(&empty, name);
            *canWrite = writer.canWrite();
        }
    }
}

void CKvExport::GetScreen(double* widthMM, double* heightMM, int* dpiX, int* dpiY)
{
    QScreen* best = QGuiApplication::primaryScreen();
    int width = 0, height = 0;
    double physicalX = 0.0, physicalY = 0.0;
    if (best)
    {
        width = best->geometry().width();
        height = best->geometry().height();
        physicalX = best->physicalDotsPerInchX();
        physicalY = best->physicalDotsPerInchY();
    }
    for (QScreen* screen : QGuiApplication::screens())
    {
        if (screen->geometry().width() > width)
        {
            width = screen->geometry().width();
            height = screen->geometry().height();
            physicalX = screen->physicalDotsPerInchX();
            physicalY = screen->physicalDotsPerInchY();
        }
    }
    const int x = static_cast<int>(physicalX);
    const int y = static_cast<int>(physicalY);
    if (widthMM)
        *widthMM = x > 0 ? width * 25.4 / x : 0.0;
    if (heightMM)
        *heightMM = y > 0 ? height * 25.4 / y : 0.0;
    if (dpiX)
        *dpiX = x;
    if (dpiY)
        *dpiY = y;
}
