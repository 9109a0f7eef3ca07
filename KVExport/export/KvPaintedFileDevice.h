#ifndef KV_PAINTED_FILE_DEVICE_H
#define KV_PAINTED_FILE_DEVICE_H

#include "ColorMapping.h"
#include "DbPlotSettings.h"
#include "KvString.h"

#include <QPaintDevice>
#include <QPainter>

// A file device that paints its one update with its own QPainter on a paint device that
// writes the file (a printer, an SVG generator): the painter begins with the update, the
// page is first filled with the background, and the painter ends (finishing the paint
// device's output) with the update. TBase is a raster render device; the device lives on
// the caller's stack.
template <class TBase> class CKvPaintedFileDeviceT : public TBase
{
public:
    ~CKvPaintedFileDeviceT() override { delete m_filePainter; }

    void addRef() override {}
    void release() override {}

    void BeginDeviceUpdate() override
    {
        TBase::BeginDeviceUpdate();
        if (QPainter* painter = this->GetPainter())
        {
            const ODCOLORREF bg = this->GetBackground();
            painter->fillRect(QRectF(0.0, 0.0, this->GetDeviceWidth(), this->GetDeviceHeight()),
                              QColor(ODGETRED(bg), ODGETGREEN(bg), ODGETBLUE(bg)));
        }
    }
    void EndDeviceUpdate() override { TBase::EndDeviceUpdate(); }

    // False when painting cannot begin on the paint device.
    bool CreatePainter() override
    {
        DestroyPainter();
        m_filePainter = new QPainter;
        this->SetPainter(m_filePainter);
        m_painted = m_filePainter->begin(PaintDevice());
        if (!m_painted)
            this->SetPainter(nullptr);
        return m_painted;
    }
    void DestroyPainter() override
    {
        if (m_filePainter && m_filePainter->isActive())
            m_filePainter->end();
        this->SetPainter(nullptr);
        delete m_filePainter;
        m_filePainter = nullptr;
    }

    // False: the layout is not turned, and the rotation is left as it is.
    virtual bool GetPlotRotation(OdDbPlotSettings::PlotRotation*) { return false; }

    // Why the last Save failed.
    const CKvString& ErrorText() const { return m_error; }

protected:
    CKvPaintedFileDeviceT() = default;
    // What the painter paints on.
    virtual QPaintDevice* PaintDevice() = 0;
    // Whether painting began in the last update.
    bool Painted() const { return m_painted; }

    CKvString m_error;
    bool m_painted = false;

private:
    QPainter* m_filePainter = nullptr; // owned
};

#endif
