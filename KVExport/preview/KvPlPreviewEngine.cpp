#include "KvPlPreviewEngine.h"

#include <mutex>

namespace
{
std::mutex g_dialogMutex;

CKvPlPreviewEngine::PreviewDialog& previewDialog()
{
    static CKvPlPreviewEngine::PreviewDialog dialog;
    return dialog;
}
} // namespace

CKvPlPreviewEngine::CKvPlPreviewEngine(bool plotAllowed, bool savePreview, CKvString fileName)
    : m_plotAllowed(plotAllowed), m_savePreview(savePreview), m_fileName(std::move(fileName))
{
}

CKvPlPreviewEngine::~CKvPlPreviewEngine() = default;

int CKvPlPreviewEngine::endPage(void* reserved)
{
    return CKvPlPlotEngineImp::endPage(reserved);
}

CKvPlPlotReactor::PlotType CKvPlPreviewEngine::getPlotType() const
{
    return CKvPlPlotReactor::kPreview;
}

int CKvPlPreviewEngine::ShowPreviewDialog(CKvPlPreviewEngine* engine, CKvPreviewParameters& parameters)
{
    PreviewDialog dialog;
    {
        std::lock_guard<std::mutex> lock(g_dialogMutex);
        dialog = previewDialog();
    }
    if (!dialog)
        return 0;
    const int code = dialog(engine, parameters);
    if (parameters.endPlot)
        parameters.endPlot->code = code;
    return code;
}

void CKvPlPreviewEngine::SetPreviewDialog(PreviewDialog dialog)
{
    std::lock_guard<std::mutex> lock(g_dialogMutex);
    previewDialog() = std::move(dialog);
}
