/*
 * Works out a view's rectangle in screen coordinates and applies it as a clip to a painter, to a
 * metafile context or to both, as the bits of the mode ask. The corners are put in order first
 * and, if asked, narrowed to the device's plot area; only then is the rectangle handed on, so both
 * targets get the same one.
 */
#include "KvQtPainterUtils.h"

#include "KvGsMetafileContext.h"
#include "KvVectorizeDevice.h"
#include "KvView.h"

#include <QPainter>

#include <algorithm>

void KvQtPainterUtils::SetClip(CKvView* view, CKvGsMetafileContext* context, QPainter* painter, int mode)
{
    if (!view)
        return;
    OdGsDCRectDouble vp;
    view->getViewport(vp);
    double x0 = std::min(vp.m_min.x, vp.m_max.x), x1 = std::max(vp.m_min.x, vp.m_max.x);
    double y0 = std::min(vp.m_min.y, vp.m_max.y), y1 = std::max(vp.m_min.y, vp.m_max.y);
    CKvVectorizeDevice* device = dynamic_cast<CKvVectorizeDevice*>(view->device());
    OdGsDCRectDouble area;
    if ((mode & kClipToPlotArea) && device && device->GetPlotArea(&area))
    {
        x0 = std::max(x0, std::min(area.m_min.x, area.m_max.x));
        x1 = std::min(x1, std::max(area.m_min.x, area.m_max.x));
        y0 = std::max(y0, std::min(area.m_min.y, area.m_max.y));
        y1 = std::min(y1, std::max(area.m_min.y, area.m_max.y));
        // An area beside the viewport leaves the edges crossed: 0 to 100 against 150 to 200 gives
        // x0 = 150 and x1 = 100. Moving x1 to x0 makes the width 0 instead of -50.
        if (x1 < x0)
            x1 = x0;
        if (y1 < y0)
            y1 = y0;
    }
    // Without kClipReplace the rectangle can only narrow a clip the painter already has.
    if (painter && (mode & kClipPainterToViewport))
        painter->setClipRect(QRectF(x0, y0, x1 - x0, y1 - y0),
                             (mode & kClipReplace) || !painter->hasClipping() ? Qt::ReplaceClip
                                                                              : Qt::IntersectClip);
    if (context && (mode & kClipContextToViewport))
    {
        // The outline goes to the context in eye coordinates.
        const OdGeMatrix3d toEye = view->getEyeToScreenMatrix().inverse();
        OdGiClipBoundary boundary;
        const OdGePoint3d corners[4] = {OdGePoint3d(x0, y0, 0), OdGePoint3d(x0, y1, 0),
                                        OdGePoint3d(x1, y1, 0), OdGePoint3d(x1, y0, 0)};
        for (const OdGePoint3d& c : corners)
        {
            const OdGePoint3d e = toEye * c;
            boundary.m_Points.push_back(OdGePoint2d(e.x, e.y));
        }
        boundary.m_xToClipSpace = view->viewingMatrix();
        context->PushClipBoundary(&boundary);
    }
}
