#ifndef KV_PLOTTER_BITMAP_DEVICE_H
#define KV_PLOTTER_BITMAP_DEVICE_H

#include "KvBitmapDevices.h"
#include "KvExportDefs.h"

// The raster plot device: for every view it draws it makes either an OpenGL print context
// or a QPainter (GDI) context. OpenGL is chosen only for a rendering level of 3 or more when
// the host does not veto OpenGL print contexts; when the GL factory gives nothing, the
// QPainter context is made. The host vetoes OpenGL on this platform, so views are painted
// through QPainter.
class KVEXPORT_API CKvPlotterBitmapDevice : public CKvBitmapDeviceRender
{
public:
    CKvPlotterBitmapDevice() = default;

    // A new context for one view (the caller owns it): the painter to draw with or null
    // for the device's own, the requested rendering level.
    CKvViewDrawContext* CreateDrawContext(int kind, void* painter, int level) const override;

    // Called with every context made (also a null one); nothing here.
    virtual void AdjustPreviewDrawContext(CKvViewDrawContext* context) const;
    // A full-screen GDI context reporting through the device's progressor.
    CKvViewDrawContext* CreateGDIContext() const override;
    // An OpenGL print context on the device's painter; null where the OpenGL print library
    // is not available, as on this platform.
    virtual CKvViewDrawContext* CreateGLContext() const;

    // The level from which OpenGL contexts are asked for.
    static const int kGLLevel = 3;
};

#endif
