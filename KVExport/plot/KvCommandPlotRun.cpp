// The plot run sequence of CKvCommandPlotBase.
#include "KvCommandPlotBase.h"

#include "KvLayoutState.h"
#include "KvPlPlotConfig.h"
#include "KvPlPlotEngine.h"
#include "KvPlPlotInfoValidator.h"
#include "KvPlPlotPageInfo.h"
#include "KvPlPlotProgress.h"
#include "KvPlPlotReactorMgr.h"

namespace
{
// Ends what a run had begun when a step fails, so that the reactors hear the end of the
// plot. Results of the end steps are not read; a cancel during them only ends them.
class RunEnd
{
public:
    RunEnd(CKvPlPlotEngine& engine, CKvPlPlotProgress* progress) : m_engine(engine), m_progress(progress) {}

    void plotBegun() { m_plotBegun = true; }
    void documentBegun() { m_documentBegun = true; }
    void documentEnded() { m_documentBegun = false; }

    int fail()
    {
        try
        {
            if (m_plotBegun)
            {
                if (m_documentBegun)
                    m_engine.endDocument(nullptr);
                m_engine.endPlot(nullptr);
            }
            else // the device did not begin: only the reactors hear the end
                GetPlotReactorMgrImp()->fire_endPlot(m_progress ? m_progress->plotCancelStatus()
                                                                : CKvPlPlotProgress::kPlotNotCancelled);
        }
        catch (...)
        {
            cancelled();
        }
        return CKvCommandPlotBase::kFailure;
    }

    // The run leaves by an exception: the reactors are told that the plot was cancelled.
    static void cancelled()
    {
        try
        {
            GetPlotReactorMgrImp()->fire_plotCancelled();
        }
        catch (...)
        {
        }
    }

private:
    CKvPlPlotEngine& m_engine;
    CKvPlPlotProgress* m_progress;
    bool m_plotBegun = false;
    bool m_documentBegun = false;
};

bool hasNullEntry(const KvPlotSettingsArray& plotSettings)
{
    for (const OdSmartPtr<OdDbPlotSettings>& settings : plotSettings)
        if (settings.isNull())
            return true;
    return false;
}

// The steps from the validated job to the end of the plot, while the layouts carry their
// page setups.
int plotDocument(CKvPlPlotEngine& engine, RunEnd& end, CKvPlPlotPageInfo& pageInfo, CKvPlPlotInfo& info,
                 int copies, bool clip, const CKvString& fileName, const CKvString& documentName,
                 void* endPageArgument, CKvPlPlotConfig* config, CKvPlPlotProgressDialog* progress,
                 const CKvHairlineModule::HairlineData* hairline)
{
    void* hairlineArgument = const_cast<CKvHairlineModule::HairlineData*>(hairline);
    const bool toFile = config && config->isPlotToFile();
    const int result =
        toFile ? engine.beginDocument(info, documentName, hairlineArgument, 1, true, fileName, clip)
               : engine.beginDocument(info, documentName, hairlineArgument, copies, false, CKvString(), clip);
    if (result != 0)
        return end.fail();
    end.documentBegun();

    if (progress)
    {
        progress->onBeginSheet();
        progress->setSheetProgressRange(0, 100);
        progress->setSheetProgressPos(0);
    }
    if (engine.beginPage(pageInfo, info, true, nullptr) != 0 || engine.beginGenerateGraphics(nullptr) != 0 ||
        engine.endGenerateGraphics(nullptr) != 0 || engine.endPage(endPageArgument) != 0)
        return end.fail();
    if (progress)
    {
        progress->setSheetProgressPos(100);
        progress->onEndSheet();
        progress->setPlotProgressPos(100);
    }
    const int documentResult = engine.endDocument(nullptr);
    end.documentEnded();
    if (documentResult != 0)
        return end.fail();
    return engine.endPlot(nullptr) == 0 ? CKvCommandPlotBase::kSuccess : CKvCommandPlotBase::kFailure;
}
} // namespace

int CKvCommandPlotBase::DoPlot(CKvPlPlotEngine* engine, KvPlotSettingsArray plotSettings,
                               KvLayoutIdArray layoutIds, int copies, bool clip, const CKvString& fileName,
                               const CKvString& documentName, void* endPageArgument, CKvPlPlotConfig* config,
                               CKvPlPlotProgressDialog* progress,
                               const CKvHairlineModule::HairlineData* hairline)
{
    // Each layout needs its page setup: a run that lacks one does not begin.
    if (!engine || layoutIds.isEmpty() || plotSettings.isEmpty() || hasNullEntry(plotSettings))
        return kFailure;

    RunEnd end(*engine, progress);
    try
    {
        if (engine->beginPlot(progress, nullptr) != 0)
            return end.fail();
        end.plotBegun();

        CKvPlPlotPageInfo pageInfo;
        CKvPlPlotInfo info;
        info.setLayouts(layoutIds);
        info.setOverrideSettings(plotSettings);

        CKvPlPlotInfoValidator validator;
        validator.setMediaMatchingPolicy(CKvPlPlotInfoValidator::kMatchEnabled);
        if (validator.validate(info) != 0)
            return end.fail();

        CKvLayoutState layoutState(layoutIds, info);
        return plotDocument(*engine, end, pageInfo, info, copies, clip, fileName, documentName,
                            endPageArgument, config, progress, hairline);
    }
    catch (...)
    {
        RunEnd::cancelled();
        throw;
    }
}
