// The plot command's main job: the model layout of the benchmark drawings (20 000 and
// 200 000 entities, BenchDrawingWriter.h) plotted through CKvCommandPlotBase::DoPlot to the
// built-in PDF, SVG and PNG devices. Every iteration runs, beside the plot, the bare QPainter
// program that writes the same primitives to the same format (BenchPrimitives.h; QPdfWriter
// for PDF): the reported time is the plot's, "bare_ms" the baseline's and "ratio" the one
// over the other. "us_per_entity" shows how the plot grows with the drawing.
//
// BM_GrowthPdf and BM_GrowthSvg load and plot the drawing of 20 000, 200 000 and 1 000 000
// entities in a fresh process each (the program run again with --measure), so that the
// peak memory of one size is not another's: load and plot in microseconds per entity,
// "growth" the plot's cost per entity over that at 20 000 entities, "peak_x_file" the
// process's peak resident memory (VmHWM) over the DXF file's size, "loaded_x_file" the
// memory the loaded drawing holds and "plot_x_file" what plotting added to it, both over the
// file's size too.
//
//     bench_plot_command --write-drawing N PATH    writes the drawing of N entities and exits
//     bench_plot_command --measure DEVICE N PATH   loads PATH, plots it to DEVICE and prints
//                                                  the figures of BM_Growth*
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

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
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

// The model layout of a loaded drawing plotted through the plot command to a device with
// the device's paper (pageSetupFor).
class ModelPlot
{
public:
    ModelPlot(const CKvDatabasePtr& db, const QString& drawingPath, const Device& device)
        : model(db->findLayoutNamed(OD_T("Model"))), setup(pageSetupFor(device)),
          m_context(db.get(), CKvString(drawingPath), CKvString(QFileInfo(drawingPath).fileName()))
    {
        db->setCurrentLayout(model);
        CKvPlPlotConfigManagerImp* manager = GetPlotConfigManager();
        m_listed = manager && manager->getConfig(CKvString(device.name));
        if (m_listed)
            manager->setCurrentConfig(CKvString(device.name));
    }

    // Whether the device is one of the plot configurations.
    bool listed() const { return m_listed; }
    // Plots to the file base.EXT; false when the plot fails.
    bool run(const QString& base)
    {
        return CKvCommandPlotBase::DoPlot(&m_context, setup.get(), model, CKvString(base), 1, false, 0, false, true,
                                          false, nullptr, nullptr) == CKvCommandPlotBase::kSuccess;
    }

    const OdDbObjectId model;
    const OdDbPlotSettingsPtr setup;

private:
    CKvCommandContext m_context;
    bool m_listed = false;
};

void plotBesideBaseline(benchmark::State& state, const Device& device)
{
    const int entities = static_cast<int>(state.range(0));
    const CKvDatabasePtr& db = g_drawings->load(entities);
    ModelPlot plot(db, g_drawings->path(), device);
    if (!plot.listed())
    {
        state.SkipWithError("the device is not listed");
        return;
    }
    const OdDbObjectId model = plot.model;
    const OdDbPlotSettingsPtr& setup = plot.setup;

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
        const bool plotted = plot.run(base);
        const double seconds = timer.nsecsElapsed() * 1e-9;
        if (!plotted)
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

// A figure of this process's memory from /proc/self/status ("VmHWM", "VmRSS"), in bytes.
double processMemory(const char* field)
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0.0;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return 1024.0 * line.mid(key.size()).trimmed().split(' ').value(0).toDouble();
    return 0.0;
}

const Device* deviceNamed(const char* name)
{
    for (const Device* device : {&kPdf, &kSvg, &kPng})
        if (std::strcmp(device->name, name) == 0)
            return device;
    return nullptr;
}

// The file a plot of the drawing goes to, beside it: its name without the drawing's
// extension, for the plot adds its own only to a name that has none.
QString plotBaseFor(const QString& drawing)
{
    const QFileInfo file(drawing);
    return QDir(file.path()).filePath(file.completeBaseName() + "-plot");
}

// Removes what a plot to the base wrote.
void removePlot(const QString& base, const Device& device)
{
    QFile::remove(base);
    QFile::remove(base + '.' + QString(device.name).toLower());
}

// The child of BM_Growth*: loads the drawing, plots it once and prints the seconds of the
// load and of the plot, the memory held after the load and the peak of the whole run (a
// small drawing loaded and plotted before, untimed).
int measure(CKvHostProgram& host, const Device& device, const QString& drawing)
{
    host.startModule(&CKvPlotMain::init, &CKvPlotMain::uninit);
    int status = 1;
    {
        // A small drawing loaded and plotted first takes what the first load and the first
        // plot of a process cost once (modules, fonts), which would be the small sizes' share.
        const QString warm = plotBaseFor(drawing) + "-warm.dxf";
        if (KvBench::writeBenchDrawing(warm.toStdString(), 1000))
        {
            CKvDatabasePtr db = CKvHostProgram::loadDrawing(CKvString(warm));
            host.setActiveDocument(db.get());
            ModelPlot(db, warm, device).run(plotBaseFor(warm));
            host.setActiveDocument(nullptr);
            removePlot(plotBaseFor(warm), device);
        }
        QFile::remove(warm);
    }
    {
        QElapsedTimer timer;
        timer.start();
        CKvDatabasePtr db = CKvHostProgram::loadDrawing(CKvString(drawing));
        const double loadSeconds = timer.nsecsElapsed() * 1e-9;
        host.setActiveDocument(db.get());
        const double loaded = processMemory("VmRSS");
        ModelPlot plot(db, drawing, device);
        timer.restart();
        const bool plotted = plot.listed() && plot.run(plotBaseFor(drawing));
        const double plotSeconds = timer.nsecsElapsed() * 1e-9;
        if (plotted)
        {
            std::printf("%.6f %.6f %.0f %.0f\n", loadSeconds, plotSeconds, loaded, processMemory("VmHWM"));
            status = 0;
        }
        host.setActiveDocument(nullptr);
    }
    host.stopModule();
    return status;
}

// The cost of the plot per entity at the smallest size, by device, which the larger sizes
// are set against.
std::map<std::string, double> g_plotAtSmallest;
const int kSmallest = 20000;

void growth(benchmark::State& state, const Device& device)
{
    const int entities = static_cast<int>(state.range(0));
    const QString drawing = workFile(QString("growth-%1.dxf").arg(entities));
    if (!QFileInfo::exists(drawing) && !KvBench::writeBenchDrawing(drawing.toStdString(), entities))
    {
        state.SkipWithError("the drawing cannot be written");
        return;
    }
    const double fileBytes = static_cast<double>(QFileInfo(drawing).size());
    double load = 0.0, plot = 0.0, loaded = 0.0, peak = 0.0;
    for (auto _ : state)
    {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {"--measure", device.name, QString::number(entities), drawing});
        const bool ended = child.waitForFinished(-1) && child.exitStatus() == QProcess::NormalExit &&
                           child.exitCode() == 0;
        const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split('\n').last().split(' ');
        if (!ended || figures.size() != 4)
        {
            state.SkipWithError("the measuring process failed");
            return;
        }
        load = figures[0].toDouble();
        plot = figures[1].toDouble();
        loaded = figures[2].toDouble();
        peak = figures[3].toDouble();
        state.SetIterationTime(load + plot);
        removePlot(plotBaseFor(drawing), device);
    }
    const double plotPerEntity = 1e6 * plot / entities;
    if (entities == kSmallest)
        g_plotAtSmallest[device.name] = plotPerEntity;
    state.counters["load_us_per_entity"] = 1e6 * load / entities;
    state.counters["plot_us_per_entity"] = plotPerEntity;
    const auto smallest = g_plotAtSmallest.find(device.name);
    if (smallest != g_plotAtSmallest.end() && smallest->second > 0.0)
        state.counters["growth"] = plotPerEntity / smallest->second;
    state.counters["file_MB"] = fileBytes / 1e6;
    state.counters["peak_x_file"] = peak / fileBytes;
    state.counters["loaded_x_file"] = loaded / fileBytes;
    state.counters["plot_x_file"] = (peak - loaded) / fileBytes;
}

void BM_GrowthPdf(benchmark::State& state)
{
    growth(state, kPdf);
}

void BM_GrowthSvg(benchmark::State& state)
{
    growth(state, kSvg);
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
    // Smallest first, which the others are set against; one run each (a fresh process).
    for (auto growthBench : {&BM_GrowthPdf, &BM_GrowthSvg})
        for (int entities : {kSmallest, 200000, 1000000})
            benchmark::RegisterBenchmark(growthBench == &BM_GrowthPdf ? "BM_GrowthPdf" : "BM_GrowthSvg", growthBench)
                ->Arg(entities)
                ->Iterations(1)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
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
    if (argc == 5 && std::strcmp(argv[1], "--measure") == 0)
    {
        const Device* device = deviceNamed(argv[2]);
        const QString drawing = QString::fromLocal8Bit(argv[4]);
        int hostArgc = 1;
        CKvHostProgram host(hostArgc, argv, "bench_plot_command");
        return device ? measure(host, *device, drawing) : 1;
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
