#pragma once

// The bare QPainter programs the benchmarks measure the library against: what the library
// paints for a job, recorded once in a QPicture, then replayed by plain Qt on the paint
// device of a format and written as that format's file. The difference to the library's
// time is what the library costs beyond painting and writing.

#include "KvExportSettings.h"
#include "KvPlotterBitmapDevice.h"

#include "Gi/GiContextForDbDatabase.h"

#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QSvgGenerator>

#include <cmath>

namespace KvBench
{
// The primitives of one job: the picture, the size of its paper in device pixels and the
// colour of the paper.
struct Primitives
{
    QPicture picture;
    QSize size;
    QColor background;
};

// A raster device that paints with the painter it is given.
class RecordingDevice : public CKvPlotterBitmapDevice
{
public:
    void addRef() override {}
    void release() override {}
    bool CreatePainter() override { return GetPainter() != nullptr; }
    void DestroyPainter() override {}
};

// The size of the job's paper in device pixels.
inline QSize paperPixels(const CKvExportSettings& job)
{
    const OdGsDCRectDouble paper = job.GetDCPaperRect();
    return QSize(static_cast<int>(std::fabs(paper.m_max.x - paper.m_min.x)),
                 static_cast<int>(std::fabs(paper.m_max.y - paper.m_min.y)));
}

// What the library's raster and SVG devices paint for the job on a paper of that colour:
// the paper's background and every primitive of the job's device set-up.
inline Primitives recordJob(const CKvExportSettings& job, ODCOLORREF background)
{
    Primitives rec;
    rec.size = paperPixels(job);
    rec.background = QColor(ODGETRED(background), ODGETGREEN(background), ODGETBLUE(background));
    RecordingDevice device;
    device.SetBackground(background);
    QPainter painter(&rec.picture);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillRect(QRect(QPoint(0, 0), rec.size), rec.background);
    device.SetPainter(&painter);
    device.onSize(OdGsDCRect(0, rec.size.width(), rec.size.height(), 0));
    OdSmartPtr<OdGiContextForDbDatabase> context;
    job.SetupDeviceForPrinting(&device, context);
    device.UpdateAndDestroyLayout(rec.size.width(), rec.size.height());
    painter.end();
    return rec;
}

// The primitives replayed on an SVG generator of the paper's size at dpi.
inline bool replayToSvg(const Primitives& rec, const QString& path, int dpi)
{
    QSvgGenerator generator;
    generator.setFileName(path);
    generator.setResolution(dpi);
    generator.setSize(rec.size);
    generator.setViewBox(QRect(QPoint(0, 0), rec.size));
    QPainter painter;
    if (!painter.begin(&generator))
        return false;
    painter.drawPicture(0, 0, rec.picture);
    return painter.end();
}

// The primitives replayed on an image of the paper's size, saved as PNG.
inline bool replayToPng(const Primitives& rec, const QString& path)
{
    QImage image(rec.size, QImage::Format_RGB32);
    image.fill(rec.background);
    {
        QPainter painter(&image);
        painter.drawPicture(0, 0, rec.picture);
    }
    return image.save(path, "PNG");
}
} // namespace KvBench
