// The plot area of a job and the view that puts it on the paper.

#include "KvExportSettings.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace
{
bool usableDpi(const DPI& dpi)
{
    return dpi.x > 0.0 && dpi.y > 0.0 && std::isfinite(dpi.x) && std::isfinite(dpi.y);
}
} // namespace

bool CKvExportSettings::PlaceAreaOnPaper(double w, double h, int settingsUnits, double pixelScale, double& dx,
                                         double& dy, double& fieldWidth, double& fieldHeight) const
{
    // Work in pixels when the paper is in pixels, else in millimetres; a conversion needs a
    // resolution.
    const bool inPixels = m_paper.units() == OdDbPlotSettings::kPixels;
    if (!inPixels && !usableDpi(m_dpi))
        return false;
    const Paper paper = GetPaper(inPixels ? OdDbPlotSettings::kPixels : OdDbPlotSettings::kMillimeters);
    const QRectF sheet = paper.paper();
    const QRectF page = paper.page();

    // The sheet snapped to whole device pixels.
    QRectF snapped = sheet;
    if (inPixels)
    {
        snapped.setWidth(qRound(sheet.width()));
        snapped.setHeight(qRound(sheet.height()));
    }
    else
    {
        snapped.setWidth(qRound(sheet.width() * m_dpi.x / 25.4) * 25.4 / m_dpi.x);
        snapped.setHeight(qRound(sheet.height() * m_dpi.y / 25.4) * 25.4 / m_dpi.y);
    }
    const QRectF printable = page.intersected(snapped);
    if (printable.isEmpty() || page.isEmpty() || sheet.isEmpty())
        return false;

    // Working units per drawing unit.
    double scale = 0.0;
    if (m_scaledToFit)
    {
        if (!(w > 0.0) || !(h > 0.0))
            return false;
        scale = std::min(printable.width() / w, printable.height() / h);
    }
    else
    {
        scale = m_scale;
        if (settingsUnits == OdDbPlotSettings::kPixels)
            scale *= pixelScale;
        else if (settingsUnits == OdDbPlotSettings::kInches)
            scale *= 25.4;
    }
    const double k = scale * std::min(printable.width() / page.width(), printable.height() / page.height());
    if (!(k > 0.0) || !std::isfinite(k))
        return false;

    double shiftX = 0.0;
    double shiftY = 0.0;
    if (!m_centered)
    {
        shiftX = (sheet.width() / k - w) / 2.0;
        shiftY = (sheet.height() / k - h) / 2.0;
    }
    shiftX -= printable.x() / k;
    shiftY -= (sheet.height() - printable.y() - printable.height()) / k;
    if (m_plotType != OdDbPlotSettings::kLayout)
    {
        const double mx = m_centered ? (sheet.width() - printable.width()) * -0.5 : m_offsetMm.x;
        const double my = m_centered ? (sheet.height() - printable.height()) * -0.5 : m_offsetMm.y;
        shiftX -= mx / k;
        shiftY -= my / k;
    }

    const double width = sheet.width() / k;
    const double height = sheet.height() / k;
    if (!std::isfinite(shiftX) || !std::isfinite(shiftY) || !std::isfinite(width) || !std::isfinite(height))
        return false;
    dx = shiftX;
    dy = shiftY;
    fieldWidth = width;
    fieldHeight = height;
    return true;
}
