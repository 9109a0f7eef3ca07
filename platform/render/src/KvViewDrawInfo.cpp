/*
 * Gathers what drawing needs to map world coordinates to output: palette, output rectangle,
 * matrices, field size and view direction. The data comes either from a live view and its device,
 * or from a database viewport record plus a pixel size. Values that a source cannot supply keep
 * what they held before.
 */
#include "KvViewDrawInfo.h"

#include "KvVectorizeDevice.h"
#include "KvView.h"

#include "AbstractViewPE.h"
#include "DbLayout.h"
#include "Gi/GiContext.h"

#include <algorithm>
#include <cmath>

CKvViewDrawInfo::CKvViewDrawInfo()
{
    std::copy(odcmAcadDarkPalette(), odcmAcadDarkPalette() + 256, m_palette.begin());
    // Bounds this wide hold ordinary drawing coordinates, so nothing is outside them at the start.
    m_extents.set(OdGePoint3d(-1e300, -1e300, -1e300), OdGePoint3d(1e300, 1e300, 1e300));
}

void CKvViewDrawInfo::InitializePalette(const ODCOLORREF* palette)
{
    if (palette)
        std::copy(palette, palette + 256, m_palette.begin());
}

void CKvViewDrawInfo::InitializeFromView(CKvView* view, CKvVectorizeDevice* device)
{
    m_view = view;
    if (device)
    {
        m_outputHeight = device->GetDeviceHeight();
        InitializePalette(device->GetPalette());
        m_pixelsPerMM = device->GetPixelPerMM();
        OdDbLayoutPtr layout = OdDbLayout::cast(device->GetLayoutId().openObject());
        if (!layout.isNull())
        {
            SetFlag(kPrintLineweights, layout->printLineweights());
            SetFlag(kScaleLineweights, layout->scaleLineweights());
        }
        if (device->userGiContext())
            SetFlag(kPlotGeneration, device->userGiContext()->isPlotGeneration());
        SetPlotTransparency(device->UsePlotTransparency());
    }
    // Device settings are already taken over here, so a null view still leaves them updated.
    if (!view)
        return;
    view->getViewport(m_outputRect);
    m_worldToEye = view->viewingMatrix();
    m_eyeToOutput = view->getEyeToScreenMatrix();
    m_viewWidth = view->fieldWidth();
    m_viewHeight = view->fieldHeight();
    m_target = view->target();
    const OdGeVector3d d = view->position() - view->target();
    // When position and target coincide there is no direction to normalise; the former one stays
    // and a division by zero is avoided.
    if (d.length() > 0)
        m_direction = OdGeVector3d(d.x / d.length(), d.y / d.length(), d.z / d.length());
}

void CKvViewDrawInfo::InitializeFromDbViewport(const OdDbObjectId& viewportId, int width, int height, bool)
{
    m_view = nullptr;
    m_outputHeight = height;
    m_outputRect = OdGsDCRectDouble(OdGePoint2d(0, height), OdGePoint2d(width, 0));
    OdDbObjectPtr record = viewportId.openObject();
    OdAbstractViewPEPtr pe;
    if (!record.isNull())
        pe.attach(static_cast<OdAbstractViewPE*>(record->queryX(OdAbstractViewPE::desc())));
    if (pe.isNull())
        return;
    m_worldToEye = pe->worldToEye(record.get());
    m_target = pe->target(record.get());
    m_direction = pe->direction(record.get());
    double fw = pe->fieldWidth(record.get()), fh = pe->fieldHeight(record.get());
    // Widens the shorter side of the field so both axes share one scale. A 10 by 10 field on 800
    // by 400 pixels becomes 20 by 10, 40 pixels per unit each way.
    if (width > 0 && height > 0 && fw > 0 && fh > 0)
    {
        if (fw / fh > double(width) / height)
            fh = fw * height / width;
        else
            fw = fh * width / height;
    }
    m_viewWidth = fw;
    m_viewHeight = fh;
    // Eye origin lands mid-output and y is flipped: eye y of fh / 2 maps to row 0.
    if (fw > 0 && fh > 0)
        m_eyeToOutput = OdGeMatrix3d::translation(OdGeVector3d(width / 2.0, height / 2.0, 0)) *
                        OdGeMatrix3d::scaling(OdGeVector3d(width / fw, -height / fh, 1));
}
