// The plot command of CKvCommandPlotBase: its three DoPlot forms, the epilogue and the
// progress dialog operations.
#include "KvCommandPlotBase.h"

#include "KvPlPlotConfig.h"
#include "KvPlPlotConfigMgrImp.h"
#include "KvPlPlotEngine.h"
#include "KvPlPlotFactory.h"
#include "KvPlPlotProgress.h"
#include "KvPlPreviewEngine.h"
#include "KvPlotterBase.h"
#include "KvSceneUpdateLock.h"

#include "KvCommandContext.h"
#include "KvCommandHost.h"
#include "KvSystemServices.h"
#include "KvThreadUtils.h"
#include "KvUtils.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace
{
// Lends the task's progressor to the current device for one run, and holds the device
// meanwhile: a refresh of the device lists during the run cannot free the device that is
// given the progressor back at the end.
class LentProgressor
{
public:
    // Keeps the device only when there is a progressor to lend. If either argument is null,
    // m_device stays null, and the constructor and destructor both leave the device alone.
    LentProgressor(CKvPlotterBase* device, KvProgressorUtils::Progressor* progressor)
        : m_device(progressor ? device : nullptr)
    {
        if (m_device)
            progressible()->SetProgressor(progressor);
    }
    ~LentProgressor()
    {
        // Takes the progressor back even when the run leaves by an exception, so the device is not
        // left pointing at the progressor of a finished task.
        if (m_device)
            progressible()->SetProgressor(nullptr);
    }

private:
    KvProgressorUtils::Progressible* progressible() const { return m_device.get(); }

    CKvPlotterRef m_device;
};

// Null when there is no manager and also when the manager has no current configuration; callers
// answer kFailure for both.
CKvPlPlotConfig* currentConfig()
{
    CKvPlPlotConfigManagerImp* manager = GetPlotConfigManager();
    return manager ? manager->getCurrentConfig() : nullptr;
}

// The file name with "." and the extension appended unless its suffix is the extension
// (compared exactly).
CKvString withExtension(const CKvString& fileName, const CKvString& extension)
{
    // Only the part after the last dot counts, and case matters: with the extension "pdf",
    // "plan.v2" becomes "plan.v2.pdf" and "plan.PDF" becomes "plan.PDF.pdf".
    if (QFileInfo(fileName.toQString()).suffix() == extension.toQString())
        return fileName;
    return fileName + CKvString(L".") + extension;
}
} // namespace

// The epilogue of a preview comes back through this form with preview false to make the plot the
// preview asked for.
int CKvCommandPlotBase::DoPlot(CKvCommandContext* context, const OdDbPlotSettings* plotSettings,
                               OdDbObjectId layoutId, const CKvString& fileName, int copies, bool preview,
                               unsigned long long windowId, bool previewWithoutPlot, bool clip,
                               bool plotAfterPreview, int* previewEndCode,
                               const CKvHairlineModule::HairlineData* hairline)
{
    KvPlotSettingsArray plotSettingsList;
    plotSettingsList.append(OdSmartPtr<OdDbPlotSettings>(plotSettings));
    KvLayoutIdArray layoutIds;
    layoutIds.append(layoutId);
    return DoPlot(context, plotSettingsList, layoutIds, fileName, copies, preview, windowId,
                  previewWithoutPlot, clip, plotAfterPreview, previewEndCode, hairline);
}

// Makes an engine, plots or previews with it, destroys it, and leaves the rest to the epilogue.
// The engine belongs to this call, so each way out after its creation has to destroy it exactly
// once.
int CKvCommandPlotBase::DoPlot(CKvCommandContext* context, KvPlotSettingsArray plotSettings,
                               KvLayoutIdArray layoutIds, const CKvString& fileName, int copies, bool preview,
                               unsigned long long windowId, bool previewWithoutPlot, bool clip,
                               bool plotAfterPreview, int* previewEndCode,
                               const CKvHairlineModule::HairlineData* hairline)
{
    PerformanceMemTest(context);

    CKvPlPlotEngine* engine = nullptr;
    // Only a preview that may end in a plot is given the file name, with a flag telling whether
    // there is one; a preview without plot gets 0 and an empty name.
    if (!preview)
        CKvPlPlotFactory::createPublishEngine(engine);
    else if (!previewWithoutPlot)
        CKvPlPlotFactory::createPreviewEngine(engine, 1, !fileName.isEmpty(), fileName);
    else
        CKvPlPlotFactory::createPreviewEngine(engine, 0, false, CKvString());

    if (!preview)
    {
        int result = kFailure;
        try
        {
            // The destroyEngine argument is false because this function destroys the engine itself
            // on all three outcomes; passing true would destroy it twice.
            result = DoPlot(engine, context, plotSettings, layoutIds, fileName, copies, false, windowId,
                            false, clip, false, false, nullptr, hairline);
        }
        catch (...)
        {
            engine->destroy();
            throw;
        }
        // A failed plot returns its code here and never reaches the epilogue, so only successful
        // plots are logged.
        if (result != kSuccess)
        {
            engine->destroy();
            return result;
        }
    }

    KVPL_PREVIEWENDPLOT previewResult;
    // The value -1 stands until the preview sets its own code. The epilogue reads it as neither a
    // plot request (1) nor a cancel (2), so it ends in kSuccess unless plotAfterPreview is set.
    previewResult.code = -1;
    previewResult.copies = copies;

    if (preview)
    {
        CKvPreviewParameters parameters;
        parameters.plotSettings = plotSettings;
        parameters.layoutIds = layoutIds;
        parameters.clipping = clip;
        parameters.endPlot = &previewResult;
        if (hairline)
            parameters.hairline = *hairline;
        try
        {
            // The cast relies on the engine coming from createPreviewEngine, which the same
            // preview flag selected above.
            CKvPlPreviewEngine::ShowPreviewDialog(static_cast<CKvPlPreviewEngine*>(engine), parameters);
        }
        catch (...)
        {
            engine->destroy();
            throw;
        }
        // Written only after a preview that returned normally; for a plain plot the caller's
        // variable keeps its value.
        if (previewEndCode)
            *previewEndCode = previewResult.code;
    }
    // Destroyed before the epilogue, which may start another plot with an engine of its own.
    engine->destroy();

    // Only the first layout and its page setup go on to the epilogue, even when the preview showed
    // several. The raw settings pointer stays valid because the by-value list lives until this
    // function returns.
    OdDbObjectId firstLayout = layoutIds.isEmpty() ? OdDbObjectId::kNull : layoutIds[0];
    const OdDbPlotSettings* firstSettings = plotSettings.isEmpty() ? nullptr : plotSettings[0].get();
    return PrintOrPreviewEpilogue(context, firstLayout, windowId, firstSettings, preview, plotAfterPreview,
                                  clip, previewResult, fileName, hairline);
}

int CKvCommandPlotBase::DoPlot(CKvPlPlotEngine* engine, CKvCommandContext* context,
                               KvPlotSettingsArray plotSettings, KvLayoutIdArray layoutIds,
                               const CKvString& fileName, int copies, bool, unsigned long long, bool,
                               bool clip, bool, bool destroyEngine, void* endPageArgument,
                               const CKvHairlineModule::HairlineData* hairline)
{
    // Declared ahead of the first return so that a requested destroy also happens on the early
    // kFailure and when an exception passes through.
    struct EngineEnd
    {
        CKvPlPlotEngine* engine;
        bool destroy;
        ~EngineEnd()
        {
            if (destroy && engine)
                engine->destroy();
        }
    } engineEnd{engine, destroyEngine};

    CKvPlPlotConfig* config = currentConfig();
    if (!config || !engine)
        return kFailure;

    const CKvString documentName = context ? context->documentName() : CKvString();
    CKvPlPlotProgressDialog* progress = CreateProgressDlg();

    int result = kFailure;
    const CKvString title = QCoreApplication::translate("CKvCommandPlotBase", "Printing...");
    // The lambda captures locals by reference and result is returned right after, so the task must
    // have finished when this call returns. If the lambda throws, result is never used.
    KvThreadUtils::RunInlineTask(
        title,
        [&](CKvWorkerTask& task)
        {
            // Declared before the lent progressor and so released after it: the device gives the
            // progressor back while scene updates are still locked.
            CKvSceneUpdateLock sceneLock;
            CKvPlPlotConfigManagerImp* manager = GetPlotConfigManager();
            LentProgressor lent(manager ? manager->GetCurrentDevice() : nullptr, task.progressor());
            result = DoPlot(engine, plotSettings, layoutIds, copies, clip, fileName, documentName,
                            endPageArgument, config, progress, hairline);
        });
    return result;
}

// Settles what follows a plot or a preview. Its second plot runs with preview false, so that
// call's own epilogue only writes the log and the recursion stops there.
int CKvCommandPlotBase::PrintOrPreviewEpilogue(CKvCommandContext* context, OdDbObjectId& layoutId,
                                               unsigned long long windowId,
                                               const OdDbPlotSettings* plotSettings, bool preview,
                                               bool plotAfterPreview, bool clip,
                                               KVPL_PREVIEWENDPLOT& previewResult, const CKvString& fileName,
                                               const CKvHairlineModule::HairlineData* hairline)
{
    if (!preview)
    {
        SavePlotLog(plotSettings);
        return kSuccess;
    }
    // Code 1 asks for a plot, and plotAfterPreview plots whatever the code. Otherwise 2 gives
    // kCancelled and other codes, the initial -1 included, give kSuccess.
    if (previewResult.code != 1 && !plotAfterPreview)
        return previewResult.code == 2 ? kCancelled : kSuccess;

    CKvString plotFileName = fileName;
    CKvPlPlotConfig* config = currentConfig();
    if (!config)
        return kFailure;

    // The count as the preview left it, which started out as the caller's.
    int copies = previewResult.copies;
    if (config->isPlotToFile())
    {
        copies = 1;
        if (plotFileName.isEmpty())
        {
            // Mode 1 forces the file dialog. Any result but kSuccess, such as kWriteProtected, is
            // handed to the caller and nothing is plotted.
            const int result = GetOutputFileName(context, plotFileName, layoutId, windowId, 1);
            if (result != kSuccess)
                return result;
        }
        else
        {
            CKvString extension;
            CKvString filter;
            config->getDefaultFileExtension(extension, filter);
            // A name given by the caller is not prompted for, only completed: "plan" with the
            // extension "pdf" becomes "plan.pdf".
            plotFileName = withExtension(plotFileName, extension);
        }
    }

    // The destructor clears the plot context after the nested DoPlot has returned or thrown, so it
    // cannot stay set past this plot.
    struct PlotContext
    {
        PlotContext() { CKvUtils::setPlotContext(); }
        ~PlotContext() { CKvUtils::unsetPlotContext(); }
    } plotContext;
    return DoPlot(context, plotSettings, layoutId, plotFileName, copies, false, windowId, false, clip, false,
                  nullptr, hairline);
}

// Because this answers null, the run sequence has to test its dialog pointer before each progress
// step.
CKvPlPlotProgressDialog* CKvCommandPlotBase::CreateProgressDlg()
{
    if (CKvHostApp* host = GetKvSystemServices()->hostApp())
        host->plotSetting();
    return nullptr;
}

// Takes the pointer by reference so that the caller's copy is cleared too; a second call then does
// nothing.
void CKvCommandPlotBase::DestroyProgressDlg(CKvPlPlotProgressDialog*& dialog)
{
    if (!dialog)
        return;
    dialog->destroy();
    dialog = nullptr;
}
