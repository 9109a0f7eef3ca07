// OdGsView: a view of a graphics device, the thing that draws one viewport of a drawing:
// a camera (position, target, up vector, field), a viewport on the device and the
// drawables it shows. Viewport records and the host's drawings refer to views by pointer.
// The operations here are inert (they keep nothing and answer zeros); the render
// library's views give them their meaning.
#ifndef GS_VIEW_H
#define GS_VIEW_H

#include "Ge/GeMatrix3d.h"
#include "Ge/GePoint2d.h"
#include "Gs/GsClientViewInfo.h"
#include "Gs/GsDCRectDouble.h"
#include "RxObject.h"

class OdGsDevice;
class OdGsModel;
class OdGiDrawable;
class OdGiContext;

class OdGsView : public OdRxObject
{
public:
    ODRX_DECLARE_MEMBERS(OdGsView);

    enum RenderMode
    {
        kBoundingBox = -1,
        k2DOptimized = 0,
        kWireframe = 1,
        kHiddenLine = 2,
        kFlatShaded = 3,
        kGouraudShaded = 4,
        kFlatShadedWithWireframe = 5,
        kGouraudShadedWithWireframe = 6,
    };
    enum Projection
    {
        kParallel = 0,
        kPerspective = 1,
    };

    virtual OdGsDevice* device() const;
    virtual void clientViewInfo(OdGsClientViewInfo& info) const;

    // Normalised viewport: (0, 0)-(1, 1) is the whole device.
    virtual void setViewport(const OdGePoint2d& lowerLeft, const OdGePoint2d& upperRight);
    // Viewport in device coordinates (minimum holds the bottom edge when y grows downward).
    virtual void setViewport(const OdGsDCRect& screenRect);
    virtual void setViewport(const OdGsDCRectDouble& screenRect);
    virtual void getViewport(OdGePoint2d& lowerLeft, OdGePoint2d& upperRight) const;
    virtual void getViewport(OdGsDCRect& screenRect) const;
    virtual void getViewport(OdGsDCRectDouble& screenRect) const;

    virtual void setMode(RenderMode mode);
    virtual RenderMode mode() const;

    // The drawables the view shows; the model is not kept by this SDK.
    virtual bool add(OdGiDrawable* pSceneGraph, OdGsModel* pModel);
    virtual bool erase(OdGiDrawable* pSceneGraph);
    virtual void eraseAll();

    virtual void invalidate();
    virtual void invalidate(const OdGsDCRect& screenRect);
    virtual bool isValid() const;
    virtual void update();

    virtual void hide();
    virtual void show();
    virtual bool isVisible();

    virtual void setView(const OdGePoint3d& position, const OdGePoint3d& target, const OdGeVector3d& upVector,
                         double fieldWidth, double fieldHeight, Projection projection = kParallel);
    virtual OdGePoint3d position() const;
    virtual OdGePoint3d target() const;
    virtual OdGeVector3d upVector() const;
    virtual double fieldWidth() const;
    virtual double fieldHeight() const;
    virtual bool isPerspective() const;
    virtual double focalLength() const;

    virtual void setEnableFrontClip(bool enable);
    virtual bool isFrontClipped() const;
    virtual void setFrontClip(double distance);
    virtual double frontClip() const;
    virtual void setEnableBackClip(bool enable);
    virtual bool isBackClipped() const;
    virtual void setBackClip(double distance);
    virtual double backClip() const;

    // World to eye (the camera's frame, target at the origin, looking down -z), eye to
    // normalised projection, normalised projection to device, and their product.
    virtual OdGeMatrix3d viewingMatrix() const;
    virtual OdGeMatrix3d projectionMatrix() const;
    virtual OdGeMatrix3d screenMatrix() const;
    virtual OdGeMatrix3d worldToDeviceMatrix() const;
    virtual OdGeMatrix3d objectToDeviceMatrix() const;

    virtual bool pointInView(const OdGePoint3d& pt) const;
    virtual bool extentsInView(const OdGePoint3d& minPt, const OdGePoint3d& maxPt) const;

protected:
    OdGsView() = default;
};

typedef OdSmartPtr<OdGsView> OdGsViewPtr;

#endif
