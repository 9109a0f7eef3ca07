#include "KvPaperProperties.h"

#include <utility>

namespace
{
void fillRectangle(OdGePoint3dArray& corners, double left, double bottom, double right, double top)
{
    corners.clear();
    corners.push_back(OdGePoint3d(left, bottom, 0.0));
    corners.push_back(OdGePoint3d(right, bottom, 0.0));
    corners.push_back(OdGePoint3d(right, top, 0.0));
    corners.push_back(OdGePoint3d(left, top, 0.0));
}
} // namespace

void GetPaperProperties(const OdSmartPtr<OdDbPlotSettings>& settings, OdGePoint3dArray& printableArea,
                        OdGePoint3dArray& paper)
{
    printableArea.clear();
    paper.clear();
    if (settings.isNull())
        return;
    double width = 0.0, height = 0.0;
    settings->getPlotPaperSize(width, height);
    double left = 0.0, bottom = 0.0, right = 0.0, top = 0.0;
    settings->getPlotPaperMargins(left, bottom, right, top);
    double originX = 0.0, originY = 0.0;
    settings->getPlotOrigin(originX, originY);
    const OdDbPlotSettings::PlotRotation rotation = settings->plotRotation();
    if (rotation == OdDbPlotSettings::k90degrees || rotation == OdDbPlotSettings::k270degrees)
    {
        std::swap(width, height);
        std::swap(left, bottom);
        std::swap(right, top);
        std::swap(originX, originY);
    }
    // Paper-space (0, 0) is the plot origin: the printable area's lower left corner moved by
    // the plot offset. The paper's own corner lies to the lower left of it, by the margins.
    const double x0 = -left - originX, y0 = -bottom - originY;
    fillRectangle(paper, x0, y0, x0 + width, y0 + height);
    fillRectangle(printableArea, x0 + left, y0 + bottom, x0 + width - right, y0 + height - top);
}
