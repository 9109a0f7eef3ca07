// One whole plot run (begin plot, validation, layout state, document, page, ends) through
// the publish engine on the recording device.
#include "RecordingPlotter.h"

#include "KvCommandPlotBase.h"
#include "KvPlObject.h"
#include "KvPlPlotConfigMgrImp.h"
#include "KvPlPlotEngine.h"
#include "KvPlPlotFactory.h"
#include "KvPlotStateReactor.h"
#include "KvPlotterPCX.h"

#include "DbDatabase.h"
#include "DbPlotSettingsImpl.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace
{
// Installs the process-wide plot state once, then times only repeated DoPlot calls on one engine
// with one setup and one layout. The manager is a local whose address is handed out globally, so
// it has to be withdrawn before this function returns.
void BM_PlotRun(benchmark::State& state)
{
    CKvPlotterPCX::setCreatePlottersFunction(&KvTest::createRecordingPlotters);
    CKvPlPlotConfigManagerImp manager;
    manager.init();
    SetPlotConfigManager(&manager);
    manager.setCurrentConfig(L"Recorder File");
    InitPlotState();

    OdDbDatabasePtr db = OdDbDatabase::createObject();
    KvLayoutIdArray layouts;
    layouts.append(db->findLayoutNamed(L"Layout1"));
    OdDbPlotSettingsPtr setup = OdDbPlotSettings::createObject();
    OdDbPlotSettingsImpl* impl = OdDbPlotSettingsImpl::getImpl(setup.get());
    // These fields are written through the impl, with no validator call, so the paper size has to
    // be kept in step with the media name by hand: 210 by 297.
    impl->m_plotCfgName = L"Recorder File";
    impl->m_canonicalMediaName = L"ISO_A4_(210.00_x_297.00_MM)";
    impl->m_paperWidth = 210.0;
    impl->m_paperHeight = 297.0;
    KvPlotSettingsArray setups;
    setups.append(setup);

    CKvPlPlotEngine* engine = nullptr;
    CKvPlPlotFactory::createPublishEngine(engine);
    for (auto _ : state)
    {
        // Emptied in every iteration so that the recorded calls do not pile up and make later runs
        // dearer than the first.
        KvTest::recording().calls.clear();
        const int result = CKvCommandPlotBase::DoPlot(engine, setups, layouts, 1, true, L"/out/plan", L"plan",
                                                      nullptr, manager.getCurrentConfig(), nullptr, nullptr);
        if (result != CKvCommandPlotBase::kSuccess)
            state.SkipWithError("the plot run failed");
        benchmark::DoNotOptimize(result);
    }
    engine->destroy();
    UninitPlotState();
    SetPlotConfigManager(nullptr);
    CKvPlotterPCX::setCreatePlottersFunction(nullptr);
}
BENCHMARK(BM_PlotRun);
} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while the application object is constructed, so this must come
    // first for a machine without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    KvPlRegisterClasses();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    KvPlUnregisterClasses();
    return 0;
}
