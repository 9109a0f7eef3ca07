#include "KvPlPlotFactory.h"

#include "KvPlPlotConfigMgrImp.h"
#include "KvPlPlotEngineImp.h"
#include "KvPlPreviewEngine.h"

namespace
{
CKvPlotterBase* currentDevice()
{
    CKvPlPlotConfigManagerImp* manager = GetPlotConfigManager();
    return manager ? manager->GetCurrentDevice() : nullptr;
}
} // namespace

int CKvPlPlotFactory::createPublishEngine(CKvPlPlotEngine*& engine)
{
    CKvPlPlotEngineImp* publish = new CKvPlPlotEngineImp;
    publish->SetPlotter(currentDevice());
    engine = publish;
    return 0;
}

int CKvPlPlotFactory::createPreviewEngine(CKvPlPlotEngine*& engine, int plotAllowed, bool savePreview,
                                          CKvString fileName)
{
    CKvPlPreviewEngine* preview = new CKvPlPreviewEngine((plotAllowed & 1) != 0, savePreview, fileName);
    preview->SetPlotter(currentDevice());
    engine = preview;
    return 0;
}
