// The plot command's main job: the model layout of the benchmark drawings (20 000 and
// 200 000 entities, BenchDrawingWriter.h) plotted through CKvCommandPlotBase::DoPlot to the
// built-in PDF, SVG and PNG devices. Every iteration runs, beside the plot, the bare QPainter
// program that writes the same primitives to the same format (BenchPrimitives.h; QPdfWriter
// for PDF): the reported time is the plot's, "bare_ms" the baseline's and "ratio" the one
// over the other. "us_per_entity" shows how the plot grows with the drawing.
//
//     bench_plot_command --write-drawing N PATH    writes the drawing of N entities and exits
#include "BenchDrawingWriter.h"
#include "BenchPageSetup.h"
#include "BenchPrimitives.h"

#include "KvCommandPlotBase.h"
#include "KvExportPageDrawing.h"
#include "KvExportSettings.h"
#include "KvLayoutState.h"
#include "KvPlPlotConfigMgrImp.h"
#include "KvPlotMain.h"

#include "DbLayout.h"
#include "DbPlotSettingsValidator.h"
#include "KvCommandContext.h"
#include "KvDatabase.h"
#include "KvHostProgram.h"
#include "KvLayoutPainter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace
{
// The resolution the built-in vector devices plot at.
const int kVectorDpi = 600;

struct Device
{
    const char* name;
    const wchar_t* media;
    double width, height;
    OdDbPlotSettings::PlotPaperUnits units;
};

const Device kPdf = {"PDF", L"ISO_full_bleed_A3_(420.00_x_297.00_MM)", 420.0, 297.0,
                     OdDbPlotSettings::kMillimeters};
const Device kSvg = {"SVG", L"ISO_full_bleed_A3_(420.00_x_297.00_MM)", 420.0, 297.0,
                     OdDbPlotSettings::kMillimeters};
const Device kPng = {"PNG", L"XGA_Hi-Res_(1600.00_x_1200.00_Pixels)", 1600.0, 1200.0,
                     OdDbPlotSettings::kPixels};

QTemporaryDir& workFolder()
{
    static QTemporaryDir dir;
    return dir;
}

QString workFile(const QString& name)
{
    return QDir(workFolder().path()).filePath(name);
}

// The device's paper with the drawing's extents fitted and centred.
OdDbPlotSettingsPtr pageSetupFor(const Device& device)
{
    OdSmartPtr<OdDbPlotSettingsValidator2> validator = OdDbPlotSettingsValidator2::createObject();
    OdDbPlotSettingsPtr settings = KvBench::a3PageSetup();
    validator->setPlotCfgName(settings.get(), CKvString(device.name).toOdString(), OdString(device.media));
    validator->setPlotPaperUnits(settings.get(), device.units);
    validator->setPlotPaperSize(settings.get(), device.width, device.height);
    validator->setPlotPaperMargins(settings.get(), 0.0, 0.0, 0.0, 0.0);
    return settings;
}

// One drawing at a time (the large one is large), loaded as the host's active document.
class Drawings
{
public:
    explicit Drawings(CKvHostProgram& host) : m_host(host) {}

    const CKvDatabasePtr& load(int entities)
    {
        if (m_entities != entities)
        {
            m_host.setActiveDocument(nullptr);
            m_db.release();
            const QString path = workFile(QString("bench-%1.dxf").arg(entities));
            if (!KvBench::writeBenchDrawing(path.toStdString(), entities))
                throw std::runtime_error("cannot write " + path.toStdString());
            m_db = CKvHostProgram::loadDrawing(CKvString(path));
            m_host.setActiveDocument(m_db.get());
            m_path = path;
            m_entities = entities;
        }
        return m_db;
    }
    const QString& path() const { return m_path; }

private:
    CKvHostProgram& m_host;
    CKvDatabasePtr m_db;
    QString m_path;
    int m_entities = 0;
};

Drawings* g_drawings = nullptr;

// The job the plot's device gets for the page setup: its paper at the device's resolution.
std::unique_ptr<CKvExportSettings> jobFor(const OdDbObjectId& model, OdDbPlotSettings* setup)
{
    std::unique_ptr<CKvExportSettings> job(new CKvExportSettings(model, setup, CKvString(), true, nullptr));
    job->SetDPI(kVectorDpi, kVectorDpi);
    job->AimLayoutView();
    return job;
}

// What the PDF device paints for the page setup: the layout drawn on the page by the export
// module's painter at its resolution.
KvBench::Primitives recordPdfPage(const OdDbObjectId& model, OdDbPlotSettings* setup, OdGsPageParams& page)
{
    CKvLayoutState state(model, setup);
    page = jobFor(model, setup)->GetPaper(OdDbPlotSettings::kMillimeters).as<OdGsPageParams>();
    KvBench::Primitives rec;
    rec.background = Qt::white;
    QPainter painter(&rec.picture);
    const std::unique_ptr<CKvExportSettings> job = jobFor(model, setup);
    CKvPageRequest request;
    request.layoutId = model;
    request.page = page;
    request.dpi = kVectorDpi;
    KvPaintLayout(painter, CKvExportPageDrawing(*job, CKvExportPageDrawing::kLayoutPageSetups), request);
    painter.end();
    return rec;
}

bool replayToPdf(const KvBench::Primitives& rec, const OdGsPageParams& page, const QString& path)
{
    QPdfWriter writer(path);
    writer.setResolution(kVectorDpi);
    writer.setPdfVersion(QPagedPaintDevice::PdfVersion_1_6);
    writer.setPageLayout(QPageLayout(QPageSize(QSizeF(page.getPaperWidth(), page.getPaperHeight()),
                                               QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                                     QPageLayout::Portrait, QMarginsF()));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    painter.drawPicture(0, 0, rec.picture);
    return painter.end();
}

void plotBesideBaseline(benchmark::State& state, const Device& device)
{
    const int entities = static_cast<int>(state.range(0));
    const CKvDatabasePtr& db = g_drawings->load(entities);
    const OdDbObjectId model = db->findLayoutNamed(OD_T("Model"));
    db->setCurrentLayout(model);
    OdDbPlotSettingsPtr setup = pageSetupFor(device);

    CKvPlPlotConfigManagerImp* manager = GetPlotConfigManager();
    if (!manager || !manager->getConfig(CKvString(device.name)))
    {
        state.SkipWithError("the device is not listed");
        return;
    }
    manager->setCurrentConfig(CKvString(device.name));
    CKvCommandContext context(db.get(), CKvString(g_drawings->path()),
                              CKvString(QFileInfo(g_drawings->path()).fileName()));

    const QString ext = QString(device.name).toLower();
    const QString base = workFile(QString("plot-%1").arg(entities));
    const QString plotted = base + '.' + ext;
    const QString bare = workFile(QString("bare-%1.%2").arg(entities).arg(ext));

    // The baseline's primitives, recorded once before timing.
    KvBench::Primitives rec;
    OdGsPageParams page;
    if (std::strcmp(device.name, "PDF") == 0)
        rec = recordPdfPage(model, setup.get(), page);
    else
        rec = KvBench::recordJob(*jobFor(model, setup.get()), ODRGB(255, 255, 255));

    double bareSeconds = 0.0, plotSeconds = 0.0;
    for (auto _ : state)
    {
        QElapsedTimer timer;
        timer.start();
        const int result = CKvCommandPlotBase::DoPlot(&context, setup.get(), model, CKvString(base), 1, false,
                                                      0, false, true, false, nullptr, nullptr);
        const double seconds = timer.nsecsElapsed() * 1e-9;
        if (result != CKvCommandPlotBase::kSuccess)
        {
            state.SkipWithError("the plot failed");
            break;
        }
        state.SetIterationTime(seconds);
        plotSeconds += seconds;

        timer.restart();
        bool written = false;
        if (std::strcmp(device.name, "PDF") == 0)
            written = replayToPdf(rec, page, bare);
        else if (std::strcmp(device.name, "SVG") == 0)
            written = KvBench::replayToSvg(rec, bare, kVectorDpi);
        else
            written = KvBench::replayToPng(rec, bare);
        bareSeconds += timer.nsecsElapsed() * 1e-9;
        if (!written)
        {
            state.SkipWithError("the baseline's file was not written");
            break;
        }
    }
    const double n = static_cast<double>(state.iterations());
    if (n > 0 && bareSeconds > 0)
    {
        state.counters["bare_ms"] = 1e3 * bareSeconds / n;
        state.counters["ratio"] = plotSeconds / bareSeconds;
        state.counters["us_per_entity"] = 1e6 * plotSeconds / n / entities;
    }
    state.counters["file_bytes"] = static_cast<double>(QFileInfo(plotted).size());
    state.counters["bare_bytes"] = static_cast<double>(QFileInfo(bare).size());
}

void BM_DoPlotPdf(benchmark::State& state)
{
    plotBesideBaseline(state, kPdf);
}

void BM_DoPlotSvg(benchmark::State& state)
{
    plotBesideBaseline(state, kSvg);
}

void BM_DoPlotPng(benchmark::State& state)
{
    plotBesideBaseline(state, kPng);
}

// By drawing first, so that each drawing is loaded once.
void registerAll()
{
    for (int entities : {20000, 200000})
    {
        benchmark::RegisterBenchmark("BM_DoPlotPdf", BM_DoPlotPdf)
            ->Arg(entities)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_DoPlotSvg", BM_DoPlotSvg)
            ->Arg(entities)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_DoPlotPng", BM_DoPlotPng)
            ->Arg(entities)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--write-drawing") == 0)
    {
        const int entities = std::atoi(argv[2]);
        if (entities <= 0 || !KvBench::writeBenchDrawing(argv[3], entities))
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
