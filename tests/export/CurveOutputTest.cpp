// Curves on the vector roads: arcs, circles, ellipses, splines and bulged polylines reach the
// PDF and the SVG as Bézier curves, where they lie on the same pixels as the tessellated
// curves of the PNG road (rendered by poppler and rsvg-convert, compared pixel by pixel).

#include "KvExport.h"
#include "KvExportSettings.h"

#include "ExportDrawings.h"
#include "ExportReaders.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>

using namespace KvExportTest;

namespace
{
const double kDpi = 200.0;

// In the 200 by 100 frame of the known drawing (whose circle is left out), one of each
// curve, in red: a circle, an arc, an elliptical arc, a cubic spline with interior knots, a
// quadratic spline, a spline given by fit points only and a light-weight polyline with a
// bulged segment of each turn.
CKvDatabasePtr curvesDrawing()
{
    CKvDatabasePtr db = CKvDatabase::createObject();
    OdDbDatabase* d = db.get();
    addLine(d, 0, 0, 200, 0);
    addLine(d, 200, 0, 200, 100);
    addLine(d, 200, 100, 0, 100);
    addLine(d, 0, 100, 0, 0);
    addCircle(d, 30, 30, 22, 1);

    OdDbArcPtr arc = OdDbArc::createObject();
    arc->setCenter(OdGePoint3d(30, 75, 0));
    arc->setRadius(18);
    arc->setStartAngle(0.3);
    arc->setEndAngle(4.0);
    addToModelSpace(d, arc.get(), 1);

    OdDbEllipsePtr ellipse = OdDbEllipse::createObject();
    ellipse->setCenter(OdGePoint3d(90, 50, 0));
    ellipse->setMajorAxis(OdGeVector3d(25, 12, 0));
    ellipse->setRadiusRatio(0.4);
    ellipse->setStartParam(0.5);
    ellipse->setEndParam(5.5);
    addToModelSpace(d, ellipse.get(), 1);

    const auto spline = [&](int degree, const OdGePoint3dArray& ctrl, const OdGeDoubleArray& knots)
    {
        OdDbSplinePtr s = OdDbSpline::createObject();
        s->setNurbsData(degree, false, false, ctrl, knots, OdGeDoubleArray());
        addToModelSpace(d, s.get(), 1);
    };
    OdGePoint3dArray cubic;
    for (const OdGePoint3d& p : {OdGePoint3d(130, 10, 0), OdGePoint3d(140, 60, 0), OdGePoint3d(155, 5, 0),
                                 OdGePoint3d(165, 70, 0), OdGePoint3d(180, 20, 0), OdGePoint3d(195, 60, 0)})
        cubic.append(p);
    OdGeDoubleArray cubicKnots;
    for (double k : {0.0, 0.0, 0.0, 0.0, 1.0, 2.5, 4.0, 4.0, 4.0, 4.0})
        cubicKnots.append(k);
    spline(3, cubic, cubicKnots);
    OdGePoint3dArray quadratic;
    for (const OdGePoint3d& p : {OdGePoint3d(120, 95, 0), OdGePoint3d(140, 70, 0), OdGePoint3d(160, 95, 0),
                                 OdGePoint3d(190, 75, 0)})
        quadratic.append(p);
    OdGeDoubleArray quadraticKnots;
    for (double k : {0.0, 0.0, 0.0, 1.0, 2.0, 2.0, 2.0})
        quadraticKnots.append(k);
    spline(2, quadratic, quadraticKnots);
    OdDbSplinePtr fitted = OdDbSpline::createObject();
    OdGePoint3dArray fit;
    for (const OdGePoint3d& p : {OdGePoint3d(55, 85, 0), OdGePoint3d(70, 95, 0), OdGePoint3d(85, 80, 0),
                                 OdGePoint3d(105, 92, 0)})
        fit.append(p);
    fitted->setFitPoints(fit);
    addToModelSpace(d, fitted.get(), 1);

    OdDbPolylinePtr pl = OdDbPolyline::createObject();
    pl->addVertexAt(0, OdGePoint2d(60, 10), 0.0);
    pl->addVertexAt(1, OdGePoint2d(80, 10), 1.0);  // a half circle to the left
    pl->addVertexAt(2, OdGePoint2d(80, 30), -0.4); // a flat arc to the right
    pl->addVertexAt(3, OdGePoint2d(110, 30), 0.0);
    addToModelSpace(d, pl.get(), 1);
    return db;
}

QString exportCurves(CKvExport::_ExportFormat format, const QString& path)
{
    ModelJob job(sheetSetup(), path, kDpi);
    job.db = curvesDrawing();
    const OdDbObjectId model = job.db->findLayoutNamed(OD_T("Model"));
    job.db->setCurrentLayout(model);
    job.settings.reset(new CKvExportSettings(model, job.setup.get(), CKvString(path), false, nullptr));
    job.settings->SetDPI(kDpi, kDpi);
    job.settings->AimLayoutView();
    return CKvExport::Export(format, *job.settings) ? path : QString();
}

// Red ink, strong (the core of a line) or faint (its antialiased edge).
bool red(QRgb p, int strength)
{
    return qRed(p) - std::max(qGreen(p), qBlue(p)) >= strength;
}

// The strong red pixels of a that have no red pixel, even a faint one, within a pixel in b.
int strayPixels(const QImage& a, const QImage& b)
{
    int stray = 0;
    for (int y = 1; y + 1 < a.height() && y + 1 < b.height(); ++y)
        for (int x = 1; x + 1 < a.width() && x + 1 < b.width(); ++x)
        {
            if (!red(a.pixel(x, y), 160))
                continue;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx)
                    near = red(b.pixel(x + dx, y + dy), 40);
            stray += near ? 0 : 1;
        }
    return stray;
}

int strongRedPixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += red(image.pixel(x, y), 160) ? 1 : 0;
    return count;
}

// How often the operator ends a line of the page's content, the streams uncompressed by qpdf.
int operatorCount(const QString& qdf, const char* op)
{
    QFile file(qdf);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return QString::fromLatin1(file.readAll()).count(QRegularExpression(QString(" %1\\n").arg(op)));
}
} // namespace

TEST(CurveOutputTest, CurvesReachThePdfAndTheSvgAsCurvesOnThePixelsOfTheTessellatedPng)
{
    QTemporaryDir dir;
    const QString pdf = exportCurves(CKvExport::kPDF, dir.filePath("curves.pdf"));
    const QString svg = exportCurves(CKvExport::kSVG, dir.filePath("curves.svg"));
    const QString png = exportCurves(CKvExport::kPNG, dir.filePath("curves.png"));
    ASSERT_FALSE(pdf.isEmpty() || svg.isEmpty() || png.isEmpty());

    // The content: curves (at least two pieces for each arc, one for each span of the
    // splines), and few straight pieces (the frame's and the polyline's).
    const QString qdf = dir.filePath("curves-qdf.pdf");
    ASSERT_TRUE(runTool("qpdf", {"--qdf", "--object-streams=disable", pdf, qdf}).ok);
    EXPECT_GE(operatorCount(qdf, "c"), 2 + 2 + 2 + 3 + 2 + 3 + 2 * 2);
    EXPECT_LE(operatorCount(qdf, "l"), 12);
    QFile svgFile(svg);
    ASSERT_TRUE(svgFile.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(svgFile.readAll()).contains(QRegularExpression(R"(d="M[^"]*C)")));

    // The same curves as the raster road draws them, within a pixel.
    const QString res = QString::number(kDpi);
    ASSERT_TRUE(runTool("pdftoppm", {"-r", res, "-png", "-singlefile", pdf, dir.filePath("pdf")}).ok);
    ASSERT_TRUE(runTool("rsvg-convert", {"--dpi-x", res, "--dpi-y", res, "-b", "black", "-o",
                                         dir.filePath("svg.png"), svg})
                    .ok);
    const QImage raster = QImage(png).convertToFormat(QImage::Format_RGB32);
    ASSERT_GT(strongRedPixels(raster), 1000);
    for (const QString& name : {QString("pdf.png"), QString("svg.png")})
    {
        SCOPED_TRACE(name.toStdString());
        const QImage page = QImage(dir.filePath(name)).convertToFormat(QImage::Format_RGB32);
        EXPECT_NEAR(page.width(), raster.width(), 1);
        EXPECT_NEAR(page.height(), raster.height(), 1);
        EXPECT_EQ(strayPixels(page, raster), 0);
        EXPECT_EQ(strayPixels(raster, page), 0);
    }
}
