#include "KvPlPreviewEngine.h"

#include "KvPlPlotConfig.h"
#include "KvPlPlotConfigImp.h"
#include "KvPlPlotConfigMgrImp.h"
#include "KvPlPlotInfo.h"
#include "KvPreviewPlotter.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <atomic>
#include <exception>

namespace
{
// Written by the host on its GUI thread, read on the plot command's thread.
std::atomic<CKvPreviewDialog*> s_pPreviewDialog{nullptr};

// The image encoded in memory, written to a temporary file beside the target and renamed
// over it; every write is checked.
bool saveImage(const QImage& image, const QString& fileName)
{
    if (image.isNull())
        return false;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    const QByteArray format = QFileInfo(fileName).suffix().toLatin1();
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, format.constData(), -1))
        return false;
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size())
    {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
} // namespace

CKvPlPreviewEngine::CKvPlPreviewEngine(bool plotAllowed, bool savePreview, CKvString fileName)
    : m_plotAllowed(plotAllowed), m_savePreview(savePreview), m_fileName(std::move(fileName))
{
}

CKvPlPreviewEngine::~CKvPlPreviewEngine()
{
    if (m_plotter)
    {
        try
        {
            m_plotter->PlotterDestroy();
        }
        catch (...)
        {
            std::terminate();
        }
        // The owner's reference; the engine's own goes with the base.
        m_plotter->releaseReference();
        m_plotter = nullptr;
    }
}

void CKvPlPreviewEngine::SetPreviewPlotter(CKvPreviewPlotter* plotter)
{
    if (m_plotter && m_plotter != plotter)
    {
        m_plotter->PlotterDestroy();
        m_plotter->releaseReference();
    }
    m_plotter = plotter;
    SetPlotter(plotter);
}

int CKvPlPreviewEngine::beginDocument(CKvPlPlotInfo& info, const CKvString& documentName, void* hairline,
                                      int copies, bool plotToFile, const CKvString& fileName, bool clip)
{
    // Validation may have made another device current than the one the plotter was made
    // for: the preview then imitates the validated device instead of plotting on it.
    if (m_plotter && info.validatedConfig() && info.validatedConfig()->impl())
    {
        CKvPlotterBase* validated = info.validatedConfig()->impl()->GetPlotDevice();
        if (validated && !m_plotter->standsFor(*validated))
            m_plotter->SetCompatiblePlotDevice(validated);
        SetPlotter(m_plotter);
    }
    return CKvPlPlotEngineImp::beginDocument(info, documentName, hairline, copies, plotToFile, fileName,
                                             clip);
}

QString CKvPlPreviewEngine::PreviewFileName(const QString& fileName, const QString& currentDeviceName)
{
    QString name = fileName;
    const QString suffix = QFileInfo(name).suffix();
    if (suffix.isEmpty() || suffix.compare(QLatin1String("png"), Qt::CaseInsensitive) != 0)
        name += QStringLiteral(".png");
    if (currentDeviceName.compare(QLatin1String("PNG"), Qt::CaseInsensitive) == 0)
    {
        const QFileInfo info(name);
        name = info.path() + QDir::separator() + info.completeBaseName() + QStringLiteral("_preview.") +
               info.suffix();
    }
    return name;
}

int CKvPlPreviewEngine::endPage(void* reserved)
{
    CKvPlPlotEngineImp::endPage(reserved);
    if (!m_savePreview || !m_plotter)
        return 0;
    QString deviceName;
    if (CKvPlPlotConfigManagerImp* manager = GetPlotConfigManager())
    {
        if (CKvPlPlotConfig* config = manager->getCurrentConfig())
            deviceName = config->deviceName().toQString();
    }
    // The page of this document: the plotter keeps it only at the document's end, after
    // the page has ended.
    saveImage(m_plotter->GetDocumentImage(), PreviewFileName(m_fileName.toQString(), deviceName));
    return 0;
}

CKvPlPlotReactor::PlotType CKvPlPreviewEngine::getPlotType() const
{
    return CKvPlPlotReactor::PlotType((isBackgroundPackaging() ? 1 : 0) + 1);
}

int CKvPlPreviewEngine::ShowPreviewDialog(CKvPlPreviewEngine* engine, CKvPreviewParameters& parameters)
{
    CKvPreviewDialog* dialog = s_pPreviewDialog.load();
    const int code = dialog ? dialog->ShowPreview(engine, parameters) : -1;
    if (parameters.endPlot)
        parameters.endPlot->code = code;
    return code;
}

void CKvPlPreviewEngine::SetPreviewDialog(CKvPreviewDialog* dialog)
{
    s_pPreviewDialog = dialog;
}
