#ifndef KV_SVG_GENERATOR_H
#define KV_SVG_GENERATOR_H

#include "KvExportDefs.h"

#include <QPaintDevice>
#include <QRect>
#include <QSize>

#include <memory>

class CKvSvgPaintEngine;
class QIODevice;

// A paint device that writes what is painted on it as an SVG document to its output device
// while it is painted (QSvgGenerator holds the whole document until painting ends): the
// memory it takes stays the same however much is drawn. Sized, with a view box and a
// resolution, as QSvgGenerator is.
class KVEXPORT_API CKvSvgGenerator : public QPaintDevice
{
public:
    CKvSvgGenerator();
    ~CKvSvgGenerator() override;

    // The size in pixels (at the resolution), the view box and the resolution in dots per
    // inch; fixed while a painter is active.
    QSize size() const;
    void setSize(const QSize& size);
    QRect viewBox() const;
    void setViewBox(const QRect& viewBox);
    int resolution() const;
    void setResolution(int dpi);
    // Where the document goes (not owned); opened for writing when it is not open.
    void setOutputDevice(QIODevice* device);

    // Fewer bytes for the same picture (see CKvSvgPaintEngine::compactMarkup). Off by default:
    // the markup is then that of QSvgGenerator.
    void setCompactMarkup(bool compact);
    bool compactMarkup() const;

    // Whether a write to the output device failed while painting.
    bool writeFailed() const;

    QPaintEngine* paintEngine() const override;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    std::unique_ptr<CKvSvgPaintEngine> m_engine;
};

#endif
