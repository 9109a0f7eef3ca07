// The paper records of a job: CKvExportSettings::Paper and CKvExportSettings::IntermediatePaper.

#include "KvExportSettings.h"

#include "KvPlPlotConfig.h"

#include <QtGlobal>

using Paper = CKvExportSettings::Paper;
using IntermediatePaper = CKvExportSettings::IntermediatePaper;

// --- Paper -----------------------------------------------------------------------------------

Paper::Paper(const IntermediatePaper& paper)
    : m_sheet(paper.paper()), m_page(paper.page()), m_units(paper.units())
{
}

// Builds the sheet as it lies after the plot rotation, with its origin at the top left corner and
// y running down, and the printable page inside it.
Paper::Paper(const OdDbPlotSettings& settings)
{
    const OdDbPlotSettings::PlotRotation rotation = settings.plotRotation();
    double mediaWidth = 0.0;
    double mediaHeight = 0.0;
    // Size and margins are read in millimetres, for the media before it is turned.
    settings.getPlotPaperSize(mediaWidth, mediaHeight);
    double left = 0.0, bottom = 0.0, right = 0.0, top = 0.0;
    settings.getPlotPaperMargins(left, bottom, right, top);

    // The media's margins go to the sides of the turned sheet.
    const bool turned = rotation == OdDbPlotSettings::k90degrees || rotation == OdDbPlotSettings::k270degrees;
    double width = turned ? mediaHeight : mediaWidth;
    double height = turned ? mediaWidth : mediaHeight;
    double gapLeft = left, gapTop = top, gapRight = right, gapBottom = bottom;
    // Example at 90 degrees: media of 210 by 297 with margins left 5, bottom 10, right 15, top 20
    // becomes a sheet of 297 by 210 with gaps left 20, top 15, right 10, bottom 5. The page is
    // then 267 by 190 at (20, 15).
    switch (rotation)
    {
    case OdDbPlotSettings::k90degrees:
        gapLeft = top, gapTop = right, gapRight = bottom, gapBottom = left;
        break;
    case OdDbPlotSettings::k180degrees:
        gapLeft = right, gapTop = bottom, gapRight = left, gapBottom = top;
        break;
    // The same as 90 degrees with opposite sides exchanged.
    case OdDbPlotSettings::k270degrees:
        gapLeft = bottom, gapTop = left, gapRight = top, gapBottom = right;
        break;
    default:
        break;
    }

    const OdDbPlotSettings::PlotPaperUnits units = settings.plotPaperUnits();
    // Sheet and gaps are divided together, before the rectangles are built, so both end up in one
    // unit: 215.9 becomes 8.5.
    if (units == OdDbPlotSettings::kInches)
    {
        for (double* value : {&width, &height, &gapLeft, &gapTop, &gapRight, &gapBottom})
            *value /= 25.4;
    }
    m_sheet = QRectF(0.0, 0.0, width, height);
    m_page = QRectF(gapLeft, gapTop, width - gapLeft - gapRight, height - gapTop - gapBottom);
    m_units = units;
}

double Paper::leftMargin() const
{
    return m_page.x() - m_sheet.x();
}

double Paper::topMargin() const
{
    return m_page.y() - m_sheet.y();
}

double Paper::rightMargin() const
{
    // Margins are not stored but measured between the edges of the two rectangles: a sheet 297
    // wide with a page 267 wide at x 20 leaves 10 on the right.
    return (m_sheet.x() + m_sheet.width()) - (m_page.x() + m_page.width());
}

double Paper::bottomMargin() const
{
    return (m_sheet.y() + m_sheet.height()) - (m_page.y() + m_page.height());
}

// The order is left, bottom, right, top, as in the plot settings, and not the left, top, right,
// bottom of QMarginsF. All four are doubles, so the compiler does not notice a mix-up.
void Paper::margins(double& left, double& bottom, double& right, double& top) const
{
    left = leftMargin();
    bottom = bottomMargin();
    right = rightMargin();
    top = topMargin();
}

void Paper::setMargins(double left, double bottom, double right, double top)
{
    // The sheet stays and the page is cut anew from it, so earlier margins do not add up. Margins
    // wider than the sheet give a page of negative size; nothing is clamped.
    m_page = QRectF(m_sheet.x() + left, m_sheet.y() + top, m_sheet.width() - left - right,
                    m_sheet.height() - top - bottom);
}

void Paper::setMargins(const QMarginsF& margins)
{
    setMargins(margins.left(), margins.bottom(), margins.right(), margins.top());
}

QRect Paper::toRect() const
{
    // The edges are rounded, not the size: x 0.4 with width 10.2 runs from 0 to 11 and is 11 wide.
    // QRect counts its bottom right corner as inside, hence the - 1.
    return QRect(
        QPoint(qRound(m_sheet.x()), qRound(m_sheet.y())),
        QPoint(qRound(m_sheet.x() + m_sheet.width()) - 1, qRound(m_sheet.y() + m_sheet.height()) - 1));
}

Paper Paper::toUnits(OdDbPlotSettings::PlotPaperUnits units, const DPI& dpi) const
{
    if (m_units == units)
        return *this;
    // A paper without units converts nothing: the unit -1 is outside every conversion.
    const auto from = hasUnits() ? static_cast<OdDbPlotSettings::PlotPaperUnits>(m_units) : kNoPaperUnits;
    // Both rectangles go through the same conversion, so the margins between them come out in the
    // new units as well. The result carries the requested units even when the source had none.
    return Paper(CKvExportSettings::ConvertUnits(m_sheet, from, units, dpi),
                 CKvExportSettings::ConvertUnits(m_page, from, units, dpi), units);
}

template <> OdGsPageParams Paper::as<OdGsPageParams>() const
{
    OdGsPageParams params;
    // Here the order is left, right, top, bottom. The figures are passed in the paper's own units,
    // so a caller that needs others has to use toUnits first.
    params.set(width(), height(), leftMargin(), rightMargin(), topMargin(), bottomMargin());
    return params;
}

// --- IntermediatePaper -------------------------------------------------------------------------

IntermediatePaper::IntermediatePaper(const CKvString& canonicalName, const OdGePoint2d& size,
                                     OdDbPlotSettings::PlotRotation rotation,
                                     OdDbPlotSettingsValidator2PE::Margins margins,
                                     OdDbPlotSettings::PlotPaperUnits units)
    : m_canonicalName(canonicalName), m_width(size.x), m_height(size.y), m_margins(margins), m_units(units),
      m_rotation(rotation)
{
}

IntermediatePaper::IntermediatePaper(const CKvString& canonicalName, OdDbPlotSettings::PlotRotation rotation,
                                     CKvPlPlotConfig* config)
    : m_canonicalName(canonicalName), m_rotation(rotation)
{
    // Without a configuration only the name and the rotation are taken over.
    if (!config)
        return;
    OdGePoint2d size;
    // A configuration that does not know the name leaves the units unfilled.
    OdDbPlotSettings::PlotPaperUnits units = kNoPaperUnits;
    config->getMediaBounds(canonicalName, rotation, size, m_margins, units);
    m_width = size.x;
    m_height = size.y;
    // -1 is how a paper without units is stored, and a Paper made from this record takes it over.
    m_units = units == kNoPaperUnits ? -1 : units;
}

QRectF IntermediatePaper::paper() const
{
    return QRectF(0.0, 0.0, m_width, m_height);
}

QRectF IntermediatePaper::page() const
{
    // y runs down from the top edge, so the top margin moves the page and the bottom one only
    // shortens it.
    return QRectF(m_margins.left, m_margins.top, m_width - m_margins.left - m_margins.right,
                  m_height - m_margins.bottom - m_margins.top);
}
