#ifndef KV_TESTS_PAGES_PAGE_ROADS_H
#define KV_TESTS_PAGES_PAGE_ROADS_H

// The roads a page takes to a file, one row each: kvplot exports the layout (--export) or
// plots it on a device through the plot command (--device), and an independent reader
// turns the file back into a picture of the sheet.

#include "PageImage.h"
#include "../export/ExportReaders.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace KvPagesTest
{
enum class Reader
{
    Pdf,    // pdftoppm
    Svg,    // rsvg-convert
    Raster, // the PNG or JPEG file itself
    Eps,    // Ghostscript
    Slide,  // sldtoppm
    Xps,    // xpstopng, the first sheet of a DWFx package
};

struct Road
{
    const char* name;
    const char* option; // "--export FORMAT" or "--device NAME"
    const char* value;
    const char* extension;
    Reader reader;
    // What the road's own rules promise: non-plotting layers left out; white paper with
    // colour 7 black (a plot); lineweights drawn.
    bool leavesNonPlottingOut;
    bool whitePaper;
    bool drawsLineweights;
    // A plot turned by 180 degrees comes out upside down.
    bool turnsUpsideDown;
    // The picture of the sample pages is left in the artifacts folder.
    bool keepPicture;
};

// Export roads keep the host's display background; the plot command's devices print.
// The slide shows what the layout shows (its non-plotting layers too) in lines one pixel
// wide.
inline const Road kRoads[] = {
    {"ExportPdf", "--export", "pdf", "pdf", Reader::Pdf, true, true, true, true, true},
    {"ExportSvg", "--export", "svg", "svg", Reader::Svg, true, false, true, true, true},
    {"ExportPng", "--export", "png", "png", Reader::Raster, true, false, true, true, true},
    {"ExportEps", "--export", "eps", "eps", Reader::Eps, true, false, true, true, false},
    {"ExportSlide", "--export", "sld", "sld", Reader::Slide, false, false, false, true, false},
    {"DevicePdf", "--device", "PDF", "pdf", Reader::Pdf, true, true, true, true, true},
    {"DeviceSvg", "--device", "SVG", "svg", Reader::Svg, true, true, true, true, true},
    {"DevicePng", "--device", "PNG", "png", Reader::Raster, true, true, true, true, true},
    {"DeviceJpg", "--device", "JPG", "jpg", Reader::Raster, true, true, true, true, false},
    {"ExportDwfx", "--export", "dwfx", "dwfx", Reader::Xps, true, true, true, true, false},
    // The DWF device and export write DWF 6 sheets, which are pictures in a package: a row
    // for them needs a reader of that package.
};

inline const Road& pdfExport()
{
    return kRoads[0];
}

// A program's run: ended normally with exit code 0, and what it said.
struct Run
{
    bool ok = false;
    QString output;
};

inline Run run(const QString& program, const QStringList& args)
{
    const KvExportTest::ToolResult r = KvExportTest::runTool(program, args, 90000);
    return Run{r.ok, r.out + r.err};
}

// Writes the reference sheets (make-pages.py) into the folder; the message on failure.
inline QString makeReferenceSheets(const QString& folder)
{
    const Run r = run(KV_PYTHON, {KV_MAKE_PAGES, folder});
    return r.ok ? QString() : "make-pages.py: " + r.output;
}

// Plots the layout of the drawing through the road into a file in the folder and reads it
// back as a picture of a sheet of the given size; a null picture and the reason on failure.
inline PageImage plotAndRead(const Road& road, const QString& drawing, const QString& layout,
                             const QString& folder, double sheetWidthMm, double sheetHeightMm, QString* why)
{
    const QString base = QFileInfo(drawing).completeBaseName() + "-" + road.name;
    const QString file = QDir(folder).filePath(base + "." + road.extension);
    const Run plot = run(KV_KVPLOT, {drawing, "-o", file, "--layout", layout, road.option, road.value, "--quiet"});
    if (!plot.ok)
    {
        *why = "kvplot: " + plot.output;
        return PageImage();
    }
    const QString picture = QDir(folder).filePath(base + ".png");
    Run read;
    switch (road.reader)
    {
    case Reader::Pdf:
        read = run("pdftoppm", {"-r", "150", "-png", "-singlefile", file, QDir(folder).filePath(base)});
        break;
    case Reader::Svg:
        read = run("rsvg-convert", {"-d", "150", "-p", "150", "-o", picture, file});
        break;
    case Reader::Eps:
        // Anti-aliased, so that edges are not widened to whole pixels.
        read = run("gs", {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop", "-sDEVICE=png16m", "-r72",
                          "-dGraphicsAlphaBits=4",
                          "-sOutputFile=" + picture, file});
        break;
    case Reader::Slide:
    {
        QProcess process;
        process.setStandardOutputFile(QDir(folder).filePath(base + ".ppm"));
        process.start("sldtoppm", {file});
        read.ok = process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
                  process.exitCode() == 0;
        read.output = QString::fromLocal8Bit(process.readAllStandardError());
        break;
    }
    case Reader::Xps:
        read = run("xpstopng", {"-r", "150", "-f", "1", "-l", "1", file, QDir(folder).filePath(base)});
        break;
    case Reader::Raster:
        read.ok = true;
        break;
    }
    if (!read.ok)
    {
        *why = "reading " + file + ": " + read.output;
        return PageImage();
    }
    const QString readBack = road.reader == Reader::Raster  ? file
                             : road.reader == Reader::Slide ? QDir(folder).filePath(base + ".ppm")
                             : road.reader == Reader::Xps   ? QDir(folder).filePath(base + "-1.png")
                                                            : picture;
    QImage image(readBack);
    if (image.isNull())
        *why = "no picture in " + readBack;
    return PageImage(image, sheetWidthMm, sheetHeightMm);
}
} // namespace KvPagesTest

#endif
