// OdGsDevice: a graphics device, the output that views draw to. Abstract: the slots below
// are what a device supplies, in this order.
#ifndef GS_DEVICE_H
#define GS_DEVICE_H

#include "Gi/GiContext.h"
#include "Gi/GiRasterImage.h"
#include "Gs/GsDCRectDouble.h"
#include "Gs/GsModel.h"
#include "Gs/GsView.h"
#include "RxObject.h"

// Sets the contract for drawing output and holds no state of its own, so views, size, palette and
// context are up to the implementing class. Each operation is pure virtual, which means a new one
// must also be overridden in OdGsLayoutHelper, or that class becomes abstract. Operations that
// take a rectangle for sizing come in whole-number and fractional forms.
class OdGsDevice : public OdRxObject
{
public:
    ODRX_DECLARE_MEMBERS(OdGsDevice);

    virtual OdRxObjectPtr properties() = 0;
    virtual OdGiContext* userGiContext() const = 0;
    virtual void setUserGiContext(OdGiContext* pUserGiContext) = 0;
    virtual void invalidate() = 0;
    virtual void invalidate(const OdGsDCRect& screenRect) = 0;
    virtual bool isValid() const = 0;
    // The rectangle is optional, so an implementation has to accept null.
    virtual void update(OdGsDCRect* pUpdatedRect = 0) = 0;
    virtual void onSize(const OdGsDCRect& outputRect) = 0;
    virtual void onSize(const OdGsDCRectDouble& outputRect) = 0;
    virtual void getSize(OdGsDCRect& outputRect) const = 0;
    virtual void getSize(OdGsDCRectDouble& outputRect) const = 0;
    virtual void onRealizeForegroundPalette() = 0;
    virtual void onRealizeBackgroundPalette() = 0;
    virtual void onDisplayChange(int bitsPerPixel, int xPixels, int yPixels) = 0;
    // Default arguments follow the static type of the call, not the override that runs, so
    // overrides should repeat these same values.
    virtual OdGsViewPtr createView(const OdGsClientViewInfo* pViewInfo = 0,
                                   bool enableLayerVisibilityPerView = false) = 0;
    virtual void addView(OdGsView* pView) = 0;
    virtual OdGsModelPtr createModel() = 0;
    virtual void insertView(int viewIndex, OdGsView* pView) = 0;
    virtual bool eraseView(OdGsView* pView) = 0;
    virtual bool eraseView(int viewIndex) = 0;
    virtual void eraseAllViews() = 0;
    virtual int numViews() const = 0;
    virtual OdGsView* viewAt(int viewIndex) = 0;
    virtual bool setBackgroundColor(ODCOLORREF backgroundColor) = 0;
    virtual ODCOLORREF getBackgroundColor() = 0;
    virtual void setLogicalPalette(const ODCOLORREF* logicalPalette, int numColors) = 0;
    // The count comes back through numColors, since the returned pointer alone does not tell the
    // palette's length.
    virtual const ODCOLORREF* getLogicalPalette(int& numColors) const = 0;
    virtual void getSnapShot(OdGiRasterImagePtr& pImage, const OdGsDCRect& region) = 0;

protected:
    OdGsDevice() = default;
};

typedef OdSmartPtr<OdGsDevice> OdGsDevicePtr;

#endif
