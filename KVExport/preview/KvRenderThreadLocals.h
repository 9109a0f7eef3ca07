#ifndef KV_RENDER_THREAD_LOCALS_H
#define KV_RENDER_THREAD_LOCALS_H

#include "KvExportDefs.h"
#include "KvPreviewTypes.h"
#include "KvRenderedImage.h"

#include "DbObjectId.h"
#include "DbPlotSettings.h"
#include "KvHairlineModule.h"
#include "OdArray.h"

#include <QImage>

#include <atomic>

class CKvPlPlotConfig;
class CKvPlPlotConfigManagerImp;
class CKvPlPreviewEngine;
class CKvPlotterBase;
class CKvPreviewPlotter;
class CKvQtPrintSettings;

// One preview engine with its stoppable preview plotter, made once for a render thread and
// armed again for every render of that thread.
//
// The compatible device of a render is the one the request was made for: the application
// thread takes it (and a reference on it) before the render is queued, so the render never
// reads the configuration manager's current device, which the application thread may change
// or free meanwhile.
class KVEXPORT_API CKvRenderThreadLocal
{
public:
    CKvRenderThreadLocal();
    ~CKvRenderThreadLocal();
    CKvRenderThreadLocal(const CKvRenderThreadLocal&) = delete;
    CKvRenderThreadLocal& operator=(const CKvRenderThreadLocal&) = delete;

    // Makes the engine and its plotter: the small-preview plotter for RenderSmall, else the
    // normal one (hardware acceleration as the flags say). The plotter has no compatible
    // device until a render arms it.
    void allocate(KvPreviewRender::RenderFlags flags);
    // Arms the pair for one render on the given device (held by the caller until endRender).
    void beginRender(KvPreviewRender::RenderFlags flags, std::atomic<bool>* stopFlag, double dpiScale,
                     CKvPlotterBase* compatibleDevice);
    // Forgets the device: the plotter keeps no pointer to it (nor the reference it took)
    // between renders.
    void endRender();

    CKvPlPreviewEngine* engine = nullptr;
    CKvPlPlotConfigManagerImp* manager = nullptr;
    CKvPreviewPlotter* plotter = nullptr; // owned by the engine
    CKvPlotterBase* device = nullptr;
};

// The render objects of one thread: a small and a normal pair, both made with the set. Used
// only by the thread that owns it.
class KVEXPORT_API CKvRenderThreadLocals
{
public:
    typedef OdArray<OdSmartPtr<OdDbPlotSettings>, OdObjectsAllocator<OdSmartPtr<OdDbPlotSettings>>> PlotSettingsArray;
    typedef OdArray<OdDbObjectId, OdMemoryAllocator<OdDbObjectId>> LayoutIdArray;

    CKvRenderThreadLocals();
    CKvRenderThreadLocals(const CKvRenderThreadLocals&) = delete;
    CKvRenderThreadLocals& operator=(const CKvRenderThreadLocals&) = delete;

    // Arms the pair of the flags for one render of the settings' page setup on the device,
    // with the settings' preview stop flag.
    void beginRender(CKvRenderedImage& record, KvPreviewRender::RenderFlags flags, CKvQtPrintSettings& settings,
                     double dpiScale, CKvPlotterBase* compatibleDevice);
    // The plot command's engine sequence on the current pair; the plotter's image moves into
    // out (null when nothing was drawn). An exception of the sequence passes through.
    void render(QImage* out, PlotSettingsArray plotSettings, LayoutIdArray layoutIds, int copies, bool clipping,
                CKvPlPlotConfig* config, const CKvHairlineModule::HairlineData* hairline);
    void endRender();

    // The calling thread's set, made and stored on its first use.
    static CKvRenderThreadLocals& forCurrentThread();

    CKvRenderThreadLocal small;
    CKvRenderThreadLocal normal;
    CKvRenderThreadLocal* current = nullptr;
    KvPreviewRender::RenderFlags flags = KvPreviewRender::RenderNormal;
    CKvRenderedImage image;
};

#endif
