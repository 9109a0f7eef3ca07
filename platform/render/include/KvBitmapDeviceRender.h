#pragma once

#include "KvGDIContext.h"
#include "KvVectorizeDevice.h"

#include <QImage>
#include <QPainter>

#include <cmath>
#include <memory>

// The raster drawing devices of the render library, written over a complete drawing
// device (the program's device template instantiated on CKvBitmapDevice), which the
// program names:
//   typedef CKvBitmapDeviceRenderT<CKvVectorizeDeviceImpl<CKvBitmapDevice>> CKvBitmapDeviceRender;
//   typedef CKvGDIBitmapDeviceT<CKvVectorizeDeviceImpl<CKvBitmapDevice>> CKvGDIBitmapDevice;
//
// CKvBitmapDeviceRenderT paints through a QPainter: BeginDeviceUpdate makes it with the
// virtual CreatePainter (here a painter on the device's own image, filled with the
// background), EndDeviceUpdate ends it with DestroyPainter. A painter handed over with
// SetPainter before the update is used instead and left to its owner. A device that
// paints on another paint device (a printer, an SVG generator) overrides both and hands
// its painter over with SetPainter.
template <class TDevice> class CKvBitmapDeviceRenderT : public TDevice
{
public:
    void BeginDeviceUpdate() override { CreatePainter(); }
    void EndDeviceUpdate() override { DestroyPainter(); }

    // Makes the painter; false when painting cannot begin.
    virtual bool CreatePainter()
    {
        if (m_painter && !m_ownPainter)
            return m_painter->isActive();
        DestroyPainter();
        const int w = static_cast<int>(std::lround(this->GetDeviceWidth()));
        const int h = static_cast<int>(std::lround(this->GetDeviceHeight()));
        if (w <= 0 || h <= 0)
            return false;
        m_image.reset(new QImage(w, h, QImage::Format_RGB32));
        const ODCOLORREF bg = this->GetBackground();
        m_image->fill(QColor(ODGETRED(bg), ODGETGREEN(bg), ODGETBLUE(bg)));
        m_ownPainter.reset(new QPainter);
        if (!m_ownPainter->begin(m_image.get()))
        {
            m_ownPainter.reset();
            return false;
        }
        m_ownPainter->setRenderHint(QPainter::Antialiasing, true);
        m_ownPainter->setRenderHint(QPainter::TextAntialiasing, m_textAntialiasing);
        m_painter = m_ownPainter.get();
        return true;
    }
    virtual void DestroyPainter()
    {
        if (!m_ownPainter)
            return; // a painter of the caller's stays with the caller
        m_ownPainter->end();
        m_ownPainter.reset();
        m_painter = nullptr;
    }

    QPainter* GetPainter() const { return m_painter; }
    void SetPainter(QPainter* painter) { m_painter = painter; }
    using TDevice::SetBackground;
    void SetBackground(ODCOLORREF color) override { TDevice::SetBackground(color); }
    void SetUseTextAntialiasing(bool on) { m_textAntialiasing = on; }
    bool GetUseTextAntialiasing() const { return m_textAntialiasing; }

    // A GDI context that paints with the device's painter.
    virtual CKvViewDrawContext* CreateGDIContext() const
    {
        CKvGDIFullScreenContext* context = new CKvGDIFullScreenContext;
        context->SetPainter(m_painter);
        context->SetUseTextAntialiasing(m_textAntialiasing);
        context->SetProgressor(this->GetProgressor());
        return context;
    }

    // The image the device painted into; null when it painted elsewhere.
    const QImage* GetImage() const override { return m_image && !m_ownPainter ? m_image.get() : nullptr; }

protected:
    CKvBitmapDeviceRenderT() = default;
    ~CKvBitmapDeviceRenderT() override { DestroyPainter(); }

private:
    std::unique_ptr<QImage> m_image;
    std::unique_ptr<QPainter> m_ownPainter;
    QPainter* m_painter = nullptr;
    bool m_textAntialiasing = true;
};

// The GDI raster device: every view is drawn by a GDI context on the given painter or the
// device's own.
template <class TDevice> class CKvGDIBitmapDeviceT : public CKvBitmapDeviceRenderT<TDevice>
{
public:
    CKvViewDrawContext* CreateDrawContext(int, void* painter, int) const override
    {
        CKvViewDrawContext* context = this->CreateGDIContext();
        if (CKvGDIContext* gdi = dynamic_cast<CKvGDIContext*>(context))
        {
            if (painter)
                gdi->SetPainter(static_cast<QPainter*>(painter));
            gdi->SetPlotTransparency(this->UsePlotTransparency());
        }
        return context;
    }

protected:
    CKvGDIBitmapDeviceT() = default;
};
