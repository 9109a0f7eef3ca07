// Every road from a loaded drawing to a file, each beside a bare QPainter program that draws
// the same entities itself (BenchBareDrawing.h) to the same format, in one run: the plain
// benchmark drawing (BenchDrawingWriter.h) and the drawing with the entity mix of a real plan
// (BenchRichDrawingWriter.h), of 20 000 and 200 000 entities (KV_BENCH_ENTITIES, a comma-
// separated list, changes the sizes). The roads: the export (CKvExport::Export) to PDF, SVG,
// PNG and JPEG on an A3 sheet, and the plot command (CKvCommandPlotBase::DoPlot) to the
// built-in PDF, SVG, PNG and JPG devices; for the rich drawing also the PDF device with every
// layout in one file. Each iteration runs the road, then its baseline; the reported time is
// the road's median, "bare_ms" the baseline's median, "ratio" the one over the other,
// "us_per_entity" the road's time per model entity.
//
//     bench_plot_command --write-drawing N PATH         writes the plain drawing and exits
//     bench_plot_command --write-rich-drawing N PATH    writes the rich drawing and exits
#include "BenchBareDrawing.h"
#include "BenchDrawingWriter.h"
#include "BenchPageSetup.h"
#include "BenchRichDrawingWriter.h"
#include "BenchWorkFolder.h"

#include "KvCommandPlotBase.h"
#include "KvExport.h"
#include "KvExportSettings.h"
#include "KvPlPlotConfigMgrImp.h"
#include "KvPlotMain.h"

#include "DbLayout.h"
#include "DbPlotSettingsValidator.h"
#include "KvCommandContext.h"
#include "KvDatabase.h"
#include "KvHostProgram.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QPdfWriter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

namespace
{
using KvBench::workFile;

// The resolution the built-in vector devices plot at.
const int kVectorDpi = 600;
// The resolution of the raster exports (an A3 sheet of 1654 x 1169 pixels).
const int kRasterExportDpi = 100;
const double kA3Width = 420.0, kA3Height = 297.0, kExportMargin = 5.0;

enum class Road
{
    kExport,
    kDevice,
    kDeviceEveryLayout
};

struct Format
{
    const char* extension;
    CKvExport::_ExportFormat exportFormat;
    const char* device;
    const wchar_t* media;
    bool raster;
};

const Format kPdf = {"pdf", CKvExport::kPDF, "PDF", L"ISO_full_bleed_A3_(420.00_x_297.00_MM)", false};
const Format kSvg = {"svg", CKvExport::kSVG, "SVG", L"ISO_full_bleed_A3_(420.00_x_297.00_MM)", false};
const Format kPng = {"png", CKvExport::kPNG, "PNG", L"XGA_Hi-Res_(1600.00_x_1200.00_Pixels)", true};
const Format kJpg = {"jpg", CKvExport::kJPEG, "JPG", L"XGA_Hi-Res_(1600.00_x_1200.00_Pixels)", true};

// One drawing at a time (the large ones are large), loaded as the host's active document.
class Drawings
{
public:
    explicit Drawings(CKvHostProgram& host) : m_host(host) {}

    const CKvDatabasePtr& load(bool rich, int entities)
    {
        if (m_entities != entities || m_rich != rich)
        {
            m_host.setActiveDocument(nullptr);
            m_db.release();
            const QString path = workFile(QString("%1-%2.dxf").arg(rich ? "rich" : "plain").arg(entities));
            const bool written = rich ? KvBench::writeRichBenchDrawing(path.toStdString(), entities)
                                      : KvBench::writeBenchDrawing(path.toStdString(), entities);
            if (!written)
                throw std::runtime_error("cannot write " + path.toStdString());
            m_db = CKvHostProgram::loadDrawing(CKvString(path));
            m_host.setActiveDocument(m_db.get());
            m_path = path;
            m_entities = entities;
            m_rich = rich;
        }
        return m_db;
    }
    const QString& path() const { return m_path; }

private:
    CKvHostProgram& m_host;
    CKvDatabasePtr m_db;
    QString m_path;
    int m_entities = 0;
    bool m_rich = false;
};

Drawings* g_drawings = nullptr;

// The device's paper with no margins, the drawing's extents fitted and centred.
OdDbPlotSettingsPtr devicePageSetup(const Format& format)
{
    return KvBench::devicePageSetup(format.device, format.media, format.raster);
}

// A paper layout's page setup on the device, as drawn: the layout at 1:1 on A3.
OdDbPlotSettingsPtr layoutPageSetup(const Format& format)
{
    OdSmartPtr<OdDbPlotSettingsValidator2> validator = OdDbPlotSettingsValidator2::createObject();
    OdDbPlotSettingsPtr settings = devicePageSetup(format);
    validator->setPlotType(settings.get(), OdDbPlotSettings::kLayout);
    validator->setStdScaleType(settings.get(), OdDbPlotSettings::k1_1);
    validator->setPlotCentered(settings.get(), false);
    return settings;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The baseline of a road: the model (or every layout) drawn by the bare program onto the
// page the road writes.
bool writeBaseline(const Format& format, Road road, OdDbDatabase* db, int entities, const QString& path)
{
    const double side = KvBench::benchDrawingSize(entities);
    const QRectF model(0, 0, side, side);
    // The model's paper as the roads paint it: the exports to images and SVG and the SVG
    // device keep the model's black background, the PDF roads and the raster devices plot
    // on white.
    const bool svg = std::strcmp(format.extension, "svg") == 0;
    const QColor paper = (road == Road::kExport && format.raster) || svg ? Qt::black : Qt::white;
    if (road == Road::kExport)
    {
        const int dpi = format.raster ? kRasterExportDpi : kVectorDpi;
        const double perMm = dpi / 25.4;
        const QSizeF size(kA3Width * perMm, kA3Height * perMm);
        return KvBench::writeBarePage(path, size, dpi, paper,
                                      [&](QPainter& painter, const QRectF& page)
                                      {
                                          const double m = kExportMargin * perMm;
                                          KvBench::drawModelBare(painter, db, model, page.adjusted(m, m, -m, -m),
                                                                 paper);
                                      });
    }
    if (format.raster)
        return KvBench::writeBarePage(path, QSizeF(1600, 1200), 96, paper,
                                      [&](QPainter& painter, const QRectF& page)
                                      { KvBench::drawModelBare(painter, db, model, page, paper); });
    const double perMm = kVectorDpi / 25.4;
    const QSizeF size(kA3Width * perMm, kA3Height * perMm);
    if (road == Road::kDevice)
        return KvBench::writeBarePage(path, size, kVectorDpi, paper,
                                      [&](QPainter& painter, const QRectF& page)
                                      { KvBench::drawModelBare(painter, db, model, page, paper); });
    // Every layout: the model's page, then each paper layout's, in one PDF.
    QPdfWriter writer(path);
    writer.setResolution(kVectorDpi);
    writer.setPdfVersion(QPagedPaintDevice::PdfVersion_1_6);
    writer.setPageLayout(QPageLayout(QPageSize(QSizeF(kA3Width, kA3Height), QPageSize::Millimeter, QString(),
                                               QPageSize::ExactMatch),
                                     QPageLayout::Portrait, QMarginsF()));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    const QRectF page(QPointF(0, 0), size);
    KvBench::drawModelBare(painter, db, model, page);
    for (const char* const* name = KvBench::richBenchLayouts(); *name; ++name)
    {
        writer.newPage();
        painter.resetTransform();
        KvBench::drawLayoutBare(painter, db, db->findLayoutNamed(OdString(CKvString(*name).toOdString())), page,
                                kA3Width, kA3Height);
    }
    return painter.end();
}

// The road once: true when it wrote its file.
bool runRoad(const Format& format, Road road, const CKvDatabasePtr& db, const OdDbObjectId& model,
             CKvCommandContext& context, const QString& out)
{
    if (road == Road::kExport)
    {
        OdDbPlotSettingsPtr setup = KvBench::a3PageSetup();
        CKvExportSettings job(model, setup.get(), CKvString(out), false, nullptr);
        const int dpi = format.raster ? kRasterExportDpi : kVectorDpi;
        job.SetDPI(dpi, dpi);
        job.AimLayoutView();
        return CKvExport::Export(format.exportFormat, job);
    }
    const QString base = out.left(out.lastIndexOf('.'));
    if (road == Road::kDevice)
    {
        OdDbPlotSettingsPtr setup = devicePageSetup(format);
        return CKvCommandPlotBase::DoPlot(&context, setup.get(), model, CKvString(base), 1, false, 0, false, true,
                                          false, nullptr, nullptr) == CKvCommandPlotBase::kSuccess;
    }
    KvPlotSettingsArray setups;
    KvLayoutIdArray layouts;
    setups.push_back(devicePageSetup(format));
    layouts.push_back(model);
    for (const char* const* name = KvBench::richBenchLayouts(); *name; ++name)
    {
        setups.push_back(layoutPageSetup(format));
        layouts.push_back(db->findLayoutNamed(OdString(CKvString(*name).toOdString())));
    }
    return CKvCommandPlotBase::DoPlot(&context, setups, layouts, CKvString(base), 1, false, 0, false, true, false,
                                      nullptr, nullptr) == CKvCommandPlotBase::kSuccess;
}

void roadBesideBaseline(benchmark::State& state, const Format& format, Road road, bool rich)
{
    const int entities = static_cast<int>(state.range(0));
    const CKvDatabasePtr& db = g_drawings->load(rich, entities);
    const OdDbObjectId model = db->findLayoutNamed(OD_T("Model"));
    db->setCurrentLayout(model);
    CKvPlPlotConfigManagerImp* manager = GetPlotConfigManager();
    if (!manager || !manager->getConfig(CKvString(format.device)))
    {
        state.SkipWithError("the device is not listed");
        return;
    }
    manager->setCurrentConfig(CKvString(format.device));
    CKvCommandContext context(db.get(), CKvString(g_drawings->path()),
                              CKvString(QFileInfo(g_drawings->path()).fileName()));
    const QString name = QString("%1-%2-%3").arg(rich ? "rich" : "plain").arg(entities).arg(int(road));
    const QString out = workFile(QString("road-%1.%2").arg(name).arg(format.extension));
    const QString bare = workFile(QString("bare-%1.%2").arg(name).arg(format.extension));

    std::vector<double> roadSeconds, bareSeconds;
    for (auto _ : state)
    {
        QElapsedTimer timer;
        timer.start();
        if (!runRoad(format, road, db, model, context, out))
        {
            state.SkipWithError("the road wrote no file");
            break;
        }
        const double seconds = timer.nsecsElapsed() * 1e-9;
        state.SetIterationTime(seconds);
        roadSeconds.push_back(seconds);

        timer.restart();
        const bool written = writeBaseline(format, road, db.get(), entities, bare);
        bareSeconds.push_back(timer.nsecsElapsed() * 1e-9);
        if (!written)
        {
            state.SkipWithError("the baseline's file was not written");
            break;
        }
    }
    const double roadMedian = median(roadSeconds), bareMedian = median(bareSeconds);
    if (bareMedian > 0)
    {
        state.counters["road_ms"] = 1e3 * roadMedian;
        state.counters["bare_ms"] = 1e3 * bareMedian;
        state.counters["ratio"] = roadMedian / bareMedian;
        state.counters["us_per_entity"] = 1e6 * roadMedian / entities;
    }
    state.counters["file_bytes"] = static_cast<double>(QFileInfo(out).size());
    state.counters["bare_bytes"] = static_cast<double>(QFileInfo(bare).size());
}

struct Case
{
    const char* name;
    const Format* format;
    Road road;
};

const Case kCases[] = {
    {"Export/PDF", &kPdf, Road::kExport}, {"Export/SVG", &kSvg, Road::kExport},
    {"Export/PNG", &kPng, Road::kExport}, {"Export/JPG", &kJpg, Road::kExport},
    {"Device/PDF", &kPdf, Road::kDevice}, {"Device/SVG", &kSvg, Road::kDevice},
    {"Device/PNG", &kPng, Road::kDevice}, {"Device/JPG", &kJpg, Road::kDevice},
};

std::vector<int> sizes()
{
    std::vector<int> result;
    const char* list = std::getenv("KV_BENCH_ENTITIES");
    for (const char* p = list ? list : "20000,200000"; *p;)
    {
        char* end = nullptr;
        const long n = std::strtol(p, &end, 10);
        if (end == p)
            break;
        if (n > 0)
            result.push_back(static_cast<int>(n));
        p = *end ? end + 1 : end;
    }
    return result;
}

// By drawing first, so that each drawing is loaded once.
void registerAll()
{
    for (bool rich : {false, true})
        for (int entities : sizes())
        {
            const int iterations = entities > 100000 ? 3 : 5;
            std::vector<Case> cases(std::begin(kCases), std::end(kCases));
            if (rich)
                cases.push_back({"Device/PDF/every-layout", &kPdf, Road::kDeviceEveryLayout});
            for (const Case& c : cases)
                benchmark::RegisterBenchmark((std::string(rich ? "Rich/" : "Plain/") + c.name).c_str(),
                                             [c, rich](benchmark::State& state)
                                             { roadBesideBaseline(state, *c.format, c.road, rich); })
                    ->Arg(entities)
                    ->Iterations(iterations)
                    ->UseManualTime()
                    ->Unit(benchmark::kMillisecond);
        }
}
} // namespace

int main(int argc, char** argv)
{
    const bool rich = argc == 4 && std::strcmp(argv[1], "--write-rich-drawing") == 0;
    if (argc == 4 && (rich || std::strcmp(argv[1], "--write-drawing") == 0))
    {
        const int entities = std::atoi(argv[2]);
        if (entities <= 0 || !(rich ? KvBench::writeRichBenchDrawing(argv[3], entities)
                                    : KvBench::writeBenchDrawing(argv[3], entities)))
        {
            std::fprintf(stderr, "bench_plot_command: cannot write %s\n", argv[3]);
            return 1;
        }
        return 0;
    }
    CKvHostProgram host(argc, argv, "bench_plot_command");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Drawings drawings(host);
    g_drawings = &drawings;
    registerAll();
    host.startModule(&CKvPlotMain::init, &CKvPlotMain::uninit);
    benchmark::RunSpecifiedBenchmarks();
    host.stopModule();
    g_drawings = nullptr;
    host.closeActiveDocument();
    return 0;
}
