// Unit conversion between inches, millimetres and device pixels, and the job's paper in
// other units.

#include "KvExportSettings.h"

namespace
{
// Millimetres and pixels are related through inches with this ratio: at 254 dpi one millimetre is
// 254 / 25.4 = 10 pixels.
const double kMillimetresPerInch = 25.4;

// The factor that turns a length in one unit into the other at that resolution; 1 for
// equal units and for anything that is not a unit.
double unitFactor(int from, int to, double dpi)
{
    const int kInches = OdDbPlotSettings::kInches;
    const int kMillimetres = OdDbPlotSettings::kMillimeters;
    const int kPixels = OdDbPlotSettings::kPixels;
    switch (from)
    {
    // The resolution only matters when one side is pixels: at 300 dpi, 2 inches become 600 pixels,
    // but 50.8 mm at any dpi.
    case kInches:
        return to == kMillimetres ? kMillimetresPerInch : to == kPixels ? dpi : 1.0;
    case kMillimetres:
        return to == kInches ? 1.0 / kMillimetresPerInch : to == kPixels ? dpi / kMillimetresPerInch : 1.0;
    case kPixels:
        // Divides by the resolution, so a conversion from pixels needs a dpi other than 0. 600
        // pixels at 300 dpi give 2 inches or 50.8 mm.
        return to == kInches ? 1.0 / dpi : to == kMillimetres ? kMillimetresPerInch / dpi : 1.0;
    default:
        return 1.0;
    }
}

// The origin is scaled along with the size, so a rectangle that does not start at (0, 0) also
// moves.
QRectF scaled(const QRectF& rect, double fx, double fy)
{
    return QRectF(rect.x() * fx, rect.y() * fy, rect.width() * fx, rect.height() * fy);
}

// The size is changed in pixels and converted back, so the step is one device pixel at any
// resolution: 0.1 mm at 254 dpi. The x and y of the rectangle stay; only its far edges move.
QRectF resizedByPixel(const QRectF& rectMm, const DPI& dpi, double pixels)
{
    const QRectF inPixels = CKvExportSettings::ConvertUnits(rectMm, OdDbPlotSettings::kMillimeters,
                                                            OdDbPlotSettings::kPixels, dpi);
    // With a negative count, a rectangle thinner than a pixel ends with a negative size, which
    // QRectF counts as empty.
    const QRectF grown(inPixels.x(), inPixels.y(), inPixels.width() + pixels, inPixels.height() + pixels);
    return CKvExportSettings::ConvertUnits(grown, OdDbPlotSettings::kPixels, OdDbPlotSettings::kMillimeters,
                                           dpi);
}
} // namespace

// --- conversions -----------------------------------------------------------------------------

void CKvExportSettings::ConvertUnits(double& x, double& y, const OdDbPlotSettings::PlotPaperUnits& from,
                                     const OdDbPlotSettings::PlotPaperUnits& to, DPI dpi)
{
    // Each axis has its own factor because a device can be finer across than down: at 600 by 300
    // dpi, a square inch becomes 600 by 300 pixels.
    x *= unitFactor(from, to, dpi.x);
    y *= unitFactor(from, to, dpi.y);
}

void CKvExportSettings::ConvertUnits(double& x, double& y, const OdDbPlotSettings::PlotPaperUnits& from,
                                     const OdDbPlotSettings::PlotPaperUnits& to) const
{
    ConvertUnits(x, y, from, to, m_dpi);
}

// A single length carries no axis, so the caller has to pass the resolution of the axis along
// which it lies.
double CKvExportSettings::ConvertUnits(double value, const OdDbPlotSettings::PlotPaperUnits& from,
                                       const OdDbPlotSettings::PlotPaperUnits& to, double dpi)
{
    return value * unitFactor(from, to, dpi);
}

QRectF CKvExportSettings::ConvertUnits(const QRectF& rect, const OdDbPlotSettings::PlotPaperUnits& from,
                                       const OdDbPlotSettings::PlotPaperUnits& to) const
{
    return ConvertUnits(rect, from, to, m_dpi);
}

QRectF CKvExportSettings::ConvertUnits(const QRectF& rect, const OdDbPlotSettings::PlotPaperUnits& from,
                                       const OdDbPlotSettings::PlotPaperUnits& to, DPI dpi)
{
    return ConvertUnits(rect, from, to, dpi.x, dpi.y);
}

// The other two rectangle overloads end here. The horizontal factor applies to x and width, the
// vertical one to y and height.
QRectF CKvExportSettings::ConvertUnits(const QRectF& rect, const OdDbPlotSettings::PlotPaperUnits& from,
                                       const OdDbPlotSettings::PlotPaperUnits& to, double dpiX, double dpiY)
{
    return scaled(rect, unitFactor(from, to, dpiX), unitFactor(from, to, dpiY));
}

void CKvExportSettings::MMToDeviceUnits(QRectF& rect) const
{
    // Nothing is rounded to whole pixels, so DeviceUnitsToMM brings the rectangle back up to
    // floating-point error.
    rect = scaled(rect, m_dpi.x / kMillimetresPerInch, m_dpi.y / kMillimetresPerInch);
}

void CKvExportSettings::DeviceUnitsToMM(QRectF& rect) const
{
    rect = scaled(rect, kMillimetresPerInch / m_dpi.x, kMillimetresPerInch / m_dpi.y);
}

void CKvExportSettings::MMToDeviceUnits(QPointF& point) const
{
    point = QPointF(point.x() * (m_dpi.x / kMillimetresPerInch), point.y() * (m_dpi.y / kMillimetresPerInch));
}

void CKvExportSettings::MMToDeviceUnits(OdGePoint2d& point) const
{
    point.set(point.x * (m_dpi.x / kMillimetresPerInch), point.y * (m_dpi.y / kMillimetresPerInch));
}

void CKvExportSettings::DeviceUnitsToMM(QPointF& point) const
{
    // The inverse of the point overload of MMToDeviceUnits; both components of m_dpi must be
    // non-zero.
    point = QPointF(point.x() * (kMillimetresPerInch / m_dpi.x), point.y() * (kMillimetresPerInch / m_dpi.y));
}

void CKvExportSettings::DeviceUnitsToMM(OdGePoint2d& point) const
{
    point.set(point.x * (kMillimetresPerInch / m_dpi.x), point.y * (kMillimetresPerInch / m_dpi.y));
}

void CKvExportSettings::Inflate(const QRectF& rect, const DPI& dpi, QRectF& result)
{
    // At 254 dpi a width of 10 mm is 100 pixels, grows to 101 and comes back as 10.1 mm. The
    // result is assigned last, so it may be the same object as the input.
    result = resizedByPixel(rect, dpi, 1.0);
}

void CKvExportSettings::Deflate(const QRectF& rect, const DPI& dpi, QRectF& result)
{
    result = resizedByPixel(rect, dpi, -1.0);
}

// --- the job's paper ---------------------------------------------------------------------------

CKvExportSettings::Paper CKvExportSettings::GetPaper(OdDbPlotSettings::PlotPaperUnits units) const
{
    return m_paper.toUnits(units, m_dpi);
}

void CKvExportSettings::SetPaper(const Paper& paper)
{
    // A paper without units takes over the units of the paper it replaces, so that toUnits still
    // has a unit to start from. Its numbers are not converted.
    m_paper = Paper(paper.paper(), paper.page(), paper.hasUnits() ? paper.units() : m_paper.units());
}

OdGsDCRectDouble CKvExportSettings::GetDCPaperRect() const
{
    const QRectF sheet = GetPaper(OdDbPlotSettings::kPixels).paper();
    // Device y runs downwards, so the lower left corner takes the larger y: a sheet of 800 by 600
    // at the origin gives (0, 600) and (800, 0).
    return OdGsDCRectDouble(OdGePoint2d(sheet.x(), sheet.y() + sheet.height()),
                            OdGePoint2d(sheet.x() + sheet.width(), sheet.y()));
}

CKvExportSettings::Paper CKvExportSettings::GetPaperFromDbSettings() const
{
    // The job must have plot settings, because the pointer is dereferenced here.
    return GetPaperFromDbSettings(*GetPlotSettings());
}

CKvExportSettings::Paper
CKvExportSettings::GetPaperFromDbSettings(OdDbPlotSettings::PlotPaperUnits units) const
{
    // Built from the plot settings on each call and not from m_paper, so a paper given to SetPaper
    // does not show up here.
    return GetPaperFromDbSettings().toUnits(units, m_dpi);
}

CKvExportSettings::Paper CKvExportSettings::GetPaperFromDbSettings(const OdDbPlotSettings& settings)
{
    return Paper(settings);
}
