#pragma once

#include "ColorMapping.h"
#include "DbObjectId.h"
#include "Gs/GsDCRect.h"
#include "Gs/GsDevice.h"

class CKvDatabase;
class CKvDeviceReactor;
class CKvView;
class CKvViewDrawContext;
class CKvViewDrawInfo;
class QImage;

// The kernel's drawing device: an SDK graphics device with the host's additions. The
// program's device template implements the slots below (in this order); a concrete device
// supplies CreateDrawContext and, as a rule, BeginDeviceUpdate / EndDeviceUpdate, between
// which it writes its output.
class CKvVectorizeDevice : public OdGsDevice
{
public:
    ODRX_DECLARE_MEMBERS(CKvVectorizeDevice);

    // A new draw context for one view (the caller owns it): an integer that is not
    // examined, the painter to draw with or null, the requested rendering level.
    virtual CKvViewDrawContext* CreateDrawContext(int kind, void* painter, int level) const = 0;
    // Deletes a context made by CreateDrawContext.
    virtual void DestroyDrawContext(CKvViewDrawContext* context);
    virtual double GetDeviceWidth() const = 0;
    virtual double GetDeviceHeight() const = 0;
    virtual bool InitializeLayout(const OdDbObjectId& layoutId) = 0;
    virtual void DestroyLayout() = 0;
    virtual void Update(double width, double height, bool initial) = 0;
    virtual CKvDatabase* GetKvDatabase() = 0;
    virtual const CKvDatabase* GetKvDatabase() const = 0;
    virtual void AddDeviceReactor(CKvDeviceReactor* reactor) = 0;
    virtual void RemoveDeviceReactor(CKvDeviceReactor* reactor) = 0;
    virtual int GetCurrentRenderEngine() const = 0;
    virtual OdDbObjectId GetLayoutId() const = 0;
    virtual void SetPalette(const ODCOLORREF* palette) = 0;
    virtual const ODCOLORREF* GetPalette() const = 0;
    virtual void SetBackground(ODCOLORREF color) = 0;
    virtual void SetBackground(ODCOLORREF color, bool paperSpace) = 0;
    virtual ODCOLORREF GetBackground() const = 0;
    virtual ODCOLORREF GetForeground() const = 0;
    virtual CKvView* GetActiveKvView() = 0;
    virtual const CKvView* GetActiveKvView() const = 0;
    virtual CKvView* GetKvViewByCadWindowId(short cadWindowId) = 0;
    virtual CKvView* GetPaperSpaceOverallView() = 0;
    virtual CKvView* HitTest(const OdGsDCPoint& point) = 0;
    virtual bool IsRegeneration() const = 0;
    virtual void SetRegeneration(bool regeneration) = 0;
    virtual void InvalidateGeometry() = 0;
    virtual double GetPixelPerMM() const = 0;
    // Called with each view's context and draw information just before the view is drawn.
    virtual void AdjustBeforeUpdate(CKvViewDrawContext& context, CKvViewDrawInfo& drawInfo,
                                    CKvView& view) = 0;
    virtual bool GetPlotArea(OdGsDCRectDouble* plotArea) = 0;
    virtual void SetPlotArea(const OdGsDCRectDouble& plotArea) = 0;
    virtual void SetUsePlotTransparency(bool use) = 0;
    virtual bool UsePlotTransparency() const = 0;
    virtual void destroyView(OdGsView* view) = 0;
    // Nothing here: devices open and finish their output in these.
    virtual void BeginDeviceUpdate();
    virtual void EndDeviceUpdate();
    virtual bool IsInitialUpdate() const = 0;
    virtual CKvView* GetOverallView() = 0;
    virtual void SetPixelPerMM(double pixelsPerMM) = 0;

protected:
    CKvVectorizeDevice() = default;
};

// The kernel's raster drawing device: a drawing device that paints into an image.
class CKvBitmapDevice : public CKvVectorizeDevice
{
public:
    ODRX_DECLARE_MEMBERS(CKvBitmapDevice);

    // The image the last update painted; null when the device paints elsewhere.
    virtual const QImage* GetImage() const;

protected:
    CKvBitmapDevice() = default;
};
