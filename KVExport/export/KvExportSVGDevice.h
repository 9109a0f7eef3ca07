#ifndef KV_EXPORT_SVG_DEVICE_H
#define KV_EXPORT_SVG_DEVICE_H

#include "KvExportDefs.h"
#include "KvPaintedFileDevice.h"
#include "KvPlotterBitmapDevice.h"

#include "KvSvgGenerator.h"

#include <memory>

class CKvExportSettings;
namespace KvSafeFile
{
class File;
}

// Writes a job as an SVG file: the job's device set-up (plot area, view, plot styles) drawn
// by QPainter on an SVG generator sized to the paper in pixels, at the job's resolution, on
// the host's background of the layout's space. The document goes to the file as it is drawn. One life per Save; lives on the caller's
// stack.
class KVEXPORT_API CKvExportSVGDevice : public CKvPaintedFileDeviceT<CKvPlotterBitmapDevice>
{
public:
    CKvExportSVGDevice();
    ~CKvExportSVGDevice() override;

    // Objects too small to see are kept as they are, not reduced to points.
    CKvViewDrawContext* CreateGDIContext() const override;
    // Writes the file that the job names, under a temporary name renamed when complete, so
    // a user's existing file is replaced only by a complete one. False, with the reason in
    // ErrorText, when the job has no paper or the file cannot be written.
    bool Save(const CKvExportSettings* settings);

    const CKvSvgGenerator& Generator() const { return m_generator; }

protected:
    QPaintDevice* PaintDevice() override { return &m_generator; }

private:
    CKvSvgGenerator m_generator;
    std::unique_ptr<KvSafeFile::File> m_file;
};

#endif
