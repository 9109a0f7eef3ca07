// A paint device whose painting becomes the content of one XPS fixed page: every path,
// polygon, line and glyph outline a Path element of its own with its fill, stroke colour,
// stroke thickness, caps, joins and dashes, runs of equal clipping in a Canvas with that
// Clip, and pictures as image brushes over PNG resources.
#ifndef XPS_FIXED_PAGE_H
#define XPS_FIXED_PAGE_H

#include <QByteArray>
#include <QPaintDevice>
#include <QString>

#include <memory>
#include <vector>

class QIODevice;
class XpsPaintEngine;

class XpsFixedPage : public QPaintDevice
{
public:
    // A page of the paper's size (millimetres) painted at dpi; images are named
    // imagePrefix + number + ".png" in the package.
    XpsFixedPage(double widthMm, double heightMm, int dpi, const QString& imagePrefix);
    ~XpsFixedPage() override;
    XpsFixedPage(const XpsFixedPage&) = delete;
    XpsFixedPage& operator=(const XpsFixedPage&) = delete;

    QPaintEngine* paintEngine() const override;

    // The page's size in XPS units (1/96 inch).
    double width() const;
    double height() const;
    // The elements painted so far, for the body of the FixedPage element.
    QByteArray markup() const;
    // The elements go to the device (not owned) as they are painted, and markup() keeps
    // none of them; set before painting.
    void setOutputDevice(QIODevice* device);
    // Whether the device did not take every element.
    bool writeFailed() const;
    // The package names and PNG bytes of the images the markup's image brushes show.
    struct Image
    {
        QString name;
        QByteArray png;
    };
    const std::vector<Image>& images() const;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    double m_widthMm, m_heightMm;
    int m_dpi;
    std::unique_ptr<XpsPaintEngine> m_engine;
};

#endif
