/*
 * Creates the process-wide objects for plotting, export and entity preview, and destroys them
 * again. The pointers below own what init registers with the host or a manager, so that uninit can
 * unregister an object and then delete it. The page-setup manager is made for one storage type
 * only.
 */
#include "KvPlotMain.h"

#include "KvDbPlotSettingsValidatorPEImpl.h"
#include "KvEntityPreviewImpl.h"
#include "KvEntityPreviewImplFactory.h"
#include "KvEntityPreviewInitializer.h"
#include "KvExport.h"
#include "KvPlObject.h"
#include "KvPlPlotConfigMgrImp.h"
#include "KvPlotSettingsBase.h"
#include "KvPlotSettingsManagerImpl.h"
#include "KvPlotStateReactor.h"

#include "KvEntityPreview.h"
#include "KvPlotSettingsManager.h"
#include "KvSystemServices.h"

namespace
{
CKvEntityPreviewImplFactory* g_pSSPreviewFactory = nullptr;
OdStaticRxObject<CKvEntityPreviewInitializer>* g_pSSPreviewInitializer = nullptr;
CKvPlotSettingsManagerImpl* g_pPlotSettingManager = nullptr;

// Null without host services; init and uninit then leave out the document reactor.
CKvDocumentManager* documentManager()
{
    CKvSystemServices* services = GetKvSystemServices();
    return services ? services->documentManager() : nullptr;
}
} // namespace

void CKvPlotMain::init()
{
    KvPlRegisterClasses();
    CKvDbPlotSettingsValidatorPEImpl::install();

    // Stored globally before its own init runs, so code reached from there can already find the
    // manager.
    g_pPlotConfigManager = new CKvPlPlotConfigManagerImp;
    GetPlotConfigManager()->init();

    CKvExport::Create();

    // Base class first, because CKvEntityPreviewImpl names CKvEntityPreview as its parent; uninit
    // goes the other way round.
    CKvEntityPreview::rxInit();
    CKvEntityPreviewImpl::rxInit();
    g_pSSPreviewFactory = new CKvEntityPreviewImplFactory;
    // The reactor lives in the SDK's memory (its class allocates there).
    g_pSSPreviewInitializer = new OdStaticRxObject<CKvEntityPreviewInitializer>;
    if (CKvDocumentManager* manager = documentManager())
        manager->addReactor(g_pSSPreviewInitializer);
    CKvEntityPreview::AddFactory(g_pSSPreviewFactory);

    // For another storage type the pointer stays null, and the delete in uninit does nothing.
    if (CKvPlotSettingsBase::defaultStorageType() == CKvPlotSettingsBase::kConfigurationFile)
    {
        g_pPlotSettingManager = new CKvPlotSettingsManagerImpl;
        CKvPlotSettingsManager::SetManager(g_pPlotSettingManager);
    }

    InitPlotState();
}

void CKvPlotMain::uninit()
{
    UninitPlotState();

    // Deleted while still installed: its configuration list finds it while writing back.
    delete g_pPlotSettingManager;
    g_pPlotSettingManager = nullptr;
    CKvPlotSettingsManager::SetManager(nullptr);

    if (g_pSSPreviewInitializer)
    {
        // Unregistered before the delete, or the document manager would keep a pointer to freed
        // memory.
        if (CKvDocumentManager* manager = documentManager())
            manager->removeReactor(g_pSSPreviewInitializer);
        delete g_pSSPreviewInitializer;
        g_pSSPreviewInitializer = nullptr;
    }

    CKvEntityPreview::RemoveFactory(g_pSSPreviewFactory);
    CKvEntityPreviewImplFactory::Uninit();
    delete g_pSSPreviewFactory;
    g_pSSPreviewFactory = nullptr;

    CKvEntityPreviewImpl::rxUninit();
    CKvEntityPreview::rxUninit();

    CKvExport::Destroy();

    delete g_pPlotConfigManager;
    g_pPlotConfigManager = nullptr;

    CKvDbPlotSettingsValidatorPEImpl::uninstall();
    KvPlUnregisterClasses();
}
