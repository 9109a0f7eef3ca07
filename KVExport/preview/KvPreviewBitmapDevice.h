#ifndef KV_PREVIEW_BITMAP_DEVICE_H
#define KV_PREVIEW_BITMAP_DEVICE_H

#include "KvExportDefs.h"
#include "KvPlotterBitmapDevice.h"

#include <QImage>
#include <QPainter>

#include <cstddef>
#include <memory>

class CKvPreviewPlotter;

// The raster device of a preview plotter: it paints with a QPainter into an RGB32 image of
// the device's size (kept between updates of one size), lets the plotter draw the print
// stamp over the page and, when the host asks for it, a debug text. Its contexts scale line
// weights by the plotter's preview scale of the render. Reference-counted; it lives on one
// thread.
class KVEXPORT_API CKvPreviewBitmapDevice : public CKvPlotterBitmapDevice
{
public:
    CKvPreviewBitmapDevice(CKvPreviewPlotter* plotter, double& previewScale, bool& hwAcceleration);
    ~CKvPreviewBitmapDevice() override;

    static void* operator new(std::size_t size);
    static void operator delete(void* memory);

    void addRef() override;
    void release() override;

    void BeginDeviceUpdate() override;
    void EndDeviceUpdate() override;
    // Null while the image is null.
    const QImage* GetImage() const override;
    bool CreatePainter() override;
    void DestroyPainter() override;

    // Hands each view's adjustment to the plotter.
    void AdjustBeforeUpdate(CKvViewDrawContext& context, CKvViewDrawInfo& info, CKvView& view) override;
    void AdjustPreviewDrawContext(CKvViewDrawContext* context) const override;
    CKvViewDrawContext* CreateGDIContext() const override;
    CKvViewDrawContext* CreateGLContext() const override;

protected:
    CKvPreviewPlotter* plotter() const { return m_plotter; }
    double previewScale() const { return *m_previewScale; }

private:
    void drawDebugOverlay(QPainter& painter) const;

    CKvPreviewPlotter* m_plotter;
    const double* m_previewScale;
    const bool* m_hwAcceleration;
    int m_references = 0;
    std::unique_ptr<QPainter> m_painter;
    QImage m_image;
};

#endif
