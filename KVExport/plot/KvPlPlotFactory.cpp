#include "KvPlPlotFactory.h"

#include "KvPlPlotConfigMgrImp.h"
#include "KvPlPlotEngineImp.h"
#include "KvPlPreviewEngine.h"
#include "KvPreviewPlotter.h"

namespace
{
// The engine takes its reference to the current device under the manager's lock, so that
// a refresh on another thread cannot free the device in between.
void setCurrentDevice(CKvPlPlotEngineImp& engine)
{
    CKvPlPlotConfigManagerImp* manager = GetPlotConfigManager();
    if (!manager)
        return;
    CKvMutex::Locker lock = manager->lockScoped();
    engine.SetPlotter(manager->GetCurrentDevice());
}
} // namespace

int CKvPlPlotFactory::createPublishEngine(CKvPlPlotEngine*& engine)
{
    CKvPlPlotEngineImp* publish = new CKvPlPlotEngineImp;
    setCurrentDevice(*publish);
    engine = publish;
    return 0;
}

int CKvPlPlotFactory::createPreviewEngine(CKvPlPlotEngine*& engine, int plotAllowed, bool savePreview,
                                          CKvString fileName)
{
    CKvPlPreviewEngine* preview = new CKvPlPreviewEngine((plotAllowed & 1) != 0, savePreview, fileName);
    // The preview plotter imitates the current device; the engine owns it.
    // It takes its reference to the device under the manager's lock.
    CKvPreviewPlotter* plotter = nullptr;
    if (CKvPlPlotConfigManagerImp* manager = GetPlotConfigManager())
    {
        CKvMutex::Locker lock = manager->lockScoped();
        plotter = new CKvPreviewPlotter(manager->GetCurrentDevice(), 1.0, 1.0);
    }
    else
        plotter = new CKvPreviewPlotter(nullptr, 1.0, 1.0);
    plotter->PlotterCreate();
    preview->SetPreviewPlotter(plotter);
    engine = preview;
    return 0;
}
