// How the plot grows with the drawing: the plain benchmark drawing (BenchDrawingWriter.h) of
// 20 000, 200 000 and 1 000 000 entities loaded and plotted to the built-in PDF and SVG
// devices in a fresh process each (the program run again with --measure), so that the peak
// memory of one size is not another's. Reported: load and plot in microseconds per entity,
// "growth" the plot's cost per entity over that at 20 000 entities, "peak_x_file" the
// process's peak resident memory (VmHWM) over the DXF file's size, "loaded_x_file" the
// memory the loaded drawing holds and "plot_x_file" what plotting added to it, both over the
// file's size too.
//
//     bench_plot_growth --measure DEVICE N PATH   loads PATH, plots it to DEVICE and prints
//                                                 the figures
#include "BenchDrawingWriter.h"
#include "BenchPageSetup.h"
#include "BenchWorkFolder.h"

#include "KvCommandPlotBase.h"
#include "KvPlPlotConfigMgrImp.h"
#include "KvPlotMain.h"

#include "DbLayout.h"
#include "KvCommandContext.h"
#include "KvDatabase.h"
#include "KvHostProgram.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace
{
using KvBench::workFile;

struct Device
{
    const char* name;
    const wchar_t* media;
};

const Device kPdf = {"PDF", L"ISO_full_bleed_A3_(420.00_x_297.00_MM)"};
const Device kSvg = {"SVG", L"ISO_full_bleed_A3_(420.00_x_297.00_MM)"};

OdDbPlotSettingsPtr pageSetupFor(const Device& device)
{
    return KvBench::devicePageSetup(device.name, device.media, false);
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
    for (const Device* device : {&kPdf, &kSvg})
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

void registerAll()
{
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
    if (argc == 5 && std::strcmp(argv[1], "--measure") == 0)
    {
        const Device* device = deviceNamed(argv[2]);
        const QString drawing = QString::fromLocal8Bit(argv[4]);
        int hostArgc = 1;
        CKvHostProgram host(hostArgc, argv, "bench_plot_growth");
        return device ? measure(host, *device, drawing) : 1;
    }
    CKvHostProgram host(argc, argv, "bench_plot_growth");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    registerAll();
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
