#ifndef KV_PRINTER_BITMAP_DEVICE_H
#define KV_PRINTER_BITMAP_DEVICE_H

#include "KvBitmapDevices.h"

class CKvSystemPrinter;
class QPainter;

// The raster device of a system printer: it paints the job through a QPainter on the
// printer object, which starts the print job. Not reference counted: whoever makes it
// deletes it.
class CKvPrinterBitmapDevice : public CKvGDIBitmapDevice
{
public:
    explicit CKvPrinterBitmapDevice(CKvSystemPrinter* printer);
    ~CKvPrinterBitmapDevice() override;

    void addRef() override {}
    void release() override {}

    void AdjustBeforeUpdate(CKvViewDrawContext& context, CKvViewDrawInfo& info, CKvView& view) override;
    // Starts the painter (and so the job), shrinks the drawing a hair inside the page; a job
    // that does not start throws OdEdCancel and nothing is painted.
    void BeginDeviceUpdate() override;
    // The print stamp, then the job goes to the platform, or is aborted when the update was
    // interrupted or the job's abort flag is up.
    void EndDeviceUpdate() override;
    bool CreatePainter() override;
    void DestroyPainter() override;

    CKvSystemPrinter* GetKvSystemPrinter() const { return m_printer; }
    // Whether a print job was started and then handed to the platform complete.
    bool jobStarted() const { return m_jobStarted; }
    bool jobSent() const { return m_jobSent; }

private:
    CKvSystemPrinter* m_printer;
    QPainter* m_painter = nullptr;
    bool m_jobStarted = false;
    bool m_jobSent = false;
};

#endif
