#include "KvRenderThreadLocals.h"

#include "KvCommandPlotBase.h"
#include "KvExportSettings.h"
#include "KvPlPlotConfigMgrImp.h"
#include "KvPlPreviewEngine.h"
#include "KvQtPrintSettings.h"
#include "KvStaticWorkerLocals.h"
#include "KvStoppablePreviewPlotter.h"

CKvRenderThreadLocal::CKvRenderThreadLocal() = default;

CKvRenderThreadLocal::~CKvRenderThreadLocal()
{
    // The engine deletes its plotter.
    if (engine)
        engine->destroy();
    engine = nullptr;
    plotter = nullptr;
}

void CKvRenderThreadLocal::allocate(KvPreviewRender::RenderFlags flags)
{
    engine = new CKvPlPreviewEngine(true, false, CKvString());
    manager = GetPlotConfigManager();
    if (flags & KvPreviewRender::RenderSmall)
        plotter = new CKvStoppableSmallPreviewPlotter(nullptr, nullptr);
    else
        plotter = new CKvStoppablePreviewPlotter(nullptr, nullptr, 1.0,
                                                 (flags & KvPreviewRender::RenderHardware) != 0);
    engine->SetPreviewPlotter(plotter);
}

void CKvRenderThreadLocal::beginRender(KvPreviewRender::RenderFlags flags, std::atomic<bool>* stopFlag,
                                       double dpiScale, CKvPlotterBase* compatibleDevice)
{
    plotter->SetStopFlag(stopFlag);
    plotter->SetDPIScale(dpiScale);
    device = compatibleDevice;
    plotter->SetCompatiblePlotDevice(device);
    plotter->EnableHwAcceleration((flags & KvPreviewRender::RenderHardware) != 0);
}

void CKvRenderThreadLocal::endRender()
{
    // The device belongs to the application thread: it is not reset from here, and the
    // plotter lets go of it (and of the validated device it may have moved to), also after
    // a render that was given none.
    if (plotter)
        plotter->SetCompatiblePlotDevice(nullptr);
    device = nullptr;
}

CKvRenderThreadLocals::CKvRenderThreadLocals()
{
    small.allocate(KvPreviewRender::RenderSmall);
    normal.allocate(KvPreviewRender::RenderNormal);
}

void CKvRenderThreadLocals::beginRender(CKvRenderedImage& record, KvPreviewRender::RenderFlags renderFlags,
                                        CKvQtPrintSettings& settings, double dpiScale,
                                        CKvPlotterBase* compatibleDevice)
{
    image = record;
    flags = renderFlags;
    current = (renderFlags & KvPreviewRender::RenderSmall) ? &small : &normal;
    // The job's abort flag is the stop flag too, so the passes of the job that are not drawn
    // by the plotter's device (the fit to the drawing's extents) stop with it. The drawing
    // layer reads the job's flag with atomic loads.
    CKvExportSettings job(OdDbObjectId::kNull, nullptr, CKvString(), true,
                          CKvPreviewPlotter::JobAbortFlag(settings.previewAbortedFlag()));
    current->plotter->SetExportSettings(&job);
    current->beginRender(renderFlags, settings.previewAbortedFlag(), dpiScale, compatibleDevice);
}

void CKvRenderThreadLocals::render(QImage* out, PlotSettingsArray plotSettings, LayoutIdArray layoutIds,
                                   int copies, bool clipping, CKvPlPlotConfig* config,
                                   const CKvHairlineModule::HairlineData* hairline)
{
    CKvCommandPlotBase::DoPlot(current->engine, plotSettings, layoutIds, copies, clipping, CKvString(), CKvString(),
                               nullptr, config, nullptr, hairline);
    current->plotter->ReleaseImage(out);
}

void CKvRenderThreadLocals::endRender()
{
    if (current)
        current->endRender();
    image = CKvRenderedImage();
}

CKvRenderThreadLocals& CKvRenderThreadLocals::forCurrentThread()
{
    QThreadStorage<CKvRenderThreadLocals*>& storage = TKvStaticWorkerLocals<CKvRenderThreadLocals>::threadLocals;
    if (!storage.hasLocalData())
        storage.setLocalData(new CKvRenderThreadLocals);
    return *storage.localData();
}
