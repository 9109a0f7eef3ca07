/*
 * Wraps a graphics device and passes each device call on to it, so that a layout helper can be
 * used wherever a device is expected. init must supply the device first: until then, forwarded
 * calls go through checked and throw eNullPtr. Three queries answer without a device instead,
 * namely userGiContext, isValid and numViews. Arguments and results pass through unchanged, so the
 * wrapped device decides about view indexes, sizes and palettes.
 */
#include "Gs/GsLayoutHelper.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdGsDevice, OdRxObject)
ODRX_CONS_DEFINE_MEMBERS(OdGsLayoutHelper, OdGsDevice, RXIMPL_CONSTR)
ODRX_CONS_DEFINE_MEMBERS(OdGsPaperLayoutHelper, OdGsLayoutHelper, RXIMPL_CONSTR)

namespace
{
// Returns its argument so that the null test and the forwarded call fit in one expression.
OdGsDevice* checked(OdGsDevice* pDevice)
{
    if (!pDevice)
        throw OdError(eNullPtr);
    return pDevice;
}
} // namespace

// Can be called again to switch devices, and accepts null, which puts the helper back into the
// state without a device. The layout id is only stored; the device is not told of it.
void OdGsLayoutHelper::init(OdGsDevice* pDevice, const OdDbObjectId& layoutId)
{
    m_pDevice = pDevice;
    m_layoutId = layoutId;
}

OdRxObjectPtr OdGsLayoutHelper::properties()
{
    return checked(m_pDevice)->properties();
}
// Null can mean either that there is no device or that the device returned none. The setter
// differs: it throws without a device, so a context is not silently lost.
OdGiContext* OdGsLayoutHelper::userGiContext() const
{
    return m_pDevice ? m_pDevice->userGiContext() : nullptr;
}
void OdGsLayoutHelper::setUserGiContext(OdGiContext* pUserGiContext)
{
    checked(m_pDevice)->setUserGiContext(pUserGiContext);
}
void OdGsLayoutHelper::invalidate()
{
    checked(m_pDevice)->invalidate();
}
void OdGsLayoutHelper::invalidate(const OdGsDCRect& screenRect)
{
    checked(m_pDevice)->invalidate(screenRect);
}
// False without a device, which lets callers test the helper before making calls that would throw.
bool OdGsLayoutHelper::isValid() const
{
    return m_pDevice && m_pDevice->isValid();
}
void OdGsLayoutHelper::update(OdGsDCRect* pUpdatedRect)
{
    checked(m_pDevice)->update(pUpdatedRect);
}
void OdGsLayoutHelper::onSize(const OdGsDCRect& outputRect)
{
    checked(m_pDevice)->onSize(outputRect);
}
void OdGsLayoutHelper::onSize(const OdGsDCRectDouble& outputRect)
{
    checked(m_pDevice)->onSize(outputRect);
}
void OdGsLayoutHelper::getSize(OdGsDCRect& outputRect) const
{
    checked(m_pDevice)->getSize(outputRect);
}
void OdGsLayoutHelper::getSize(OdGsDCRectDouble& outputRect) const
{
    checked(m_pDevice)->getSize(outputRect);
}
void OdGsLayoutHelper::onRealizeForegroundPalette()
{
    checked(m_pDevice)->onRealizeForegroundPalette();
}
void OdGsLayoutHelper::onRealizeBackgroundPalette()
{
    checked(m_pDevice)->onRealizeBackgroundPalette();
}
void OdGsLayoutHelper::onDisplayChange(int bitsPerPixel, int xPixels, int yPixels)
{
    checked(m_pDevice)->onDisplayChange(bitsPerPixel, xPixels, yPixels);
}
OdGsViewPtr OdGsLayoutHelper::createView(const OdGsClientViewInfo* pViewInfo,
                                         bool enableLayerVisibilityPerView)
{
    return checked(m_pDevice)->createView(pViewInfo, enableLayerVisibilityPerView);
}
void OdGsLayoutHelper::addView(OdGsView* pView)
{
    checked(m_pDevice)->addView(pView);
}
OdGsModelPtr OdGsLayoutHelper::createModel()
{
    return checked(m_pDevice)->createModel();
}
void OdGsLayoutHelper::insertView(int viewIndex, OdGsView* pView)
{
    checked(m_pDevice)->insertView(viewIndex, pView);
}
bool OdGsLayoutHelper::eraseView(OdGsView* pView)
{
    return checked(m_pDevice)->eraseView(pView);
}
bool OdGsLayoutHelper::eraseView(int viewIndex)
{
    return checked(m_pDevice)->eraseView(viewIndex);
}
void OdGsLayoutHelper::eraseAllViews()
{
    checked(m_pDevice)->eraseAllViews();
}
// Gives 0 without a device, so a loop over the views ends before it reaches viewAt, which would
// throw.
int OdGsLayoutHelper::numViews() const
{
    return m_pDevice ? m_pDevice->numViews() : 0;
}
OdGsView* OdGsLayoutHelper::viewAt(int viewIndex)
{
    return checked(m_pDevice)->viewAt(viewIndex);
}
bool OdGsLayoutHelper::setBackgroundColor(ODCOLORREF backgroundColor)
{
    return checked(m_pDevice)->setBackgroundColor(backgroundColor);
}
ODCOLORREF OdGsLayoutHelper::getBackgroundColor()
{
    return checked(m_pDevice)->getBackgroundColor();
}
void OdGsLayoutHelper::setLogicalPalette(const ODCOLORREF* logicalPalette, int numColors)
{
    checked(m_pDevice)->setLogicalPalette(logicalPalette, numColors);
}
const ODCOLORREF* OdGsLayoutHelper::getLogicalPalette(int& numColors) const
{
    return checked(m_pDevice)->getLogicalPalette(numColors);
}
void OdGsLayoutHelper::getSnapShot(OdGiRasterImagePtr& pImage, const OdGsDCRect& region)
{
    checked(m_pDevice)->getSnapShot(pImage, region);
}
