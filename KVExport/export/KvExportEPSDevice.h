#ifndef KV_EXPORT_EPS_DEVICE_H
#define KV_EXPORT_EPS_DEVICE_H

#include "KvBitmapDevices.h"
#include "KvExportDefs.h"
#include "KvPaintedFileDevice.h"

#include <QPrinter>

#include <memory>

class CKvExportSettings;

// Writes a job's layout as an Encapsulated PostScript file: the layout's own views drawn by
// QPainter on a QPrinter page of the paper's size in points (one point a pixel, at 72 DPI,
// no margins). The GUI toolkit prints that page as PDF on this platform; Ghostscript's
// library turns it into EPS. One life per Save; lives on the caller's stack.
class KVEXPORT_API CKvExportEPSDevice : public CKvPaintedFileDeviceT<CKvGDIBitmapDevice>
{
public:
    CKvExportEPSDevice();

    // Writes the file that the job names; a user's existing file is replaced only by a
    // complete one. False, with the reason in ErrorText, when the job has no paper or the
    // page cannot be printed, converted or written.
    bool Save(const CKvExportSettings* settings);

    const QPrinter& Printer() const { return m_printer; }

protected:
    QPaintDevice* PaintDevice() override { return &m_printer; }
    // A plot turned upside down (180 or 270 degrees) is painted turned.
    void BeginDeviceUpdate() override;

private:
    QPrinter m_printer;
    bool m_upsideDown = false;
};

#endif
