#include "KvPlPlotEngineImp.h"

#include "KvPlCustomProperties.h"
#include "KvPlPlotConfig.h"
#include "KvPlPlotConfigImp.h"
#include "KvPlPlotConfigMgrImp.h"
#include "KvPlPlotInfo.h"
#include "KvPlPlotReactorMgr.h"
#include "KvPlotterBase.h"

#include "EdCancel.h"
#include "KvHairlineModule.h"

#include <QFileInfo>

namespace
{
// Lends the job's settings to the device for the document step only, also when the step
// leaves by an exception.
class LentExportSettings
{
public:
    LentExportSettings(CKvPlotterBase& device, CKvExportSettings& settings) : m_device(device)
    {
        m_device.SetExportSettings(&settings);
    }
    ~LentExportSettings() { m_device.SetExportSettings(nullptr); }

private:
    CKvPlotterBase& m_device;
};

// The custom properties of the configuration, applied to the device: each only when the
// property was set.
void applyCustomProperties(CKvPlotterBase& device, CKvPlPlotConfig& config)
{
    CKvPlCustomProperties* properties = config.GetCustomProperties();
    if (!properties)
        return;
    properties->GetDPI(); // a system printer fetches and keeps its resolution here
    if (properties->isValid(CKvPlCustomProperties::kColor))
        device.AdjustColor(properties->isColor());
    if (properties->isValid(CKvPlCustomProperties::kDefaultSource))
        device.AdjustPaperSource(properties->defaultSource());
    if (properties->isValid(CKvPlCustomProperties::kDuplex))
        device.AdjustDuplexMode(properties->duplex());
    if (properties->isValid(CKvPlCustomProperties::kCollate))
        device.AdjustCollate(properties->isCollate());
}
} // namespace

CKvPlPlotEngineImp::CKvPlPlotEngineImp() = default;

CKvPlPlotEngineImp::~CKvPlPlotEngineImp()
{
    m_device.reset();
}

void CKvPlPlotEngineImp::destroy()
{
    delete this;
}

bool CKvPlPlotEngineImp::isBackgroundPackaging() const
{
    return false;
}

CKvPlPlotReactor::PlotType CKvPlPlotEngineImp::getPlotType() const
{
    return isBackgroundPackaging() ? CKvPlPlotReactor::kBackgroundPackaging : CKvPlPlotReactor::kPlot;
}

CKvString CKvPlPlotEngineImp::completeFileName(const CKvString& fileName, const CKvString& extension)
{
    if (fileName.isEmpty() || extension.isEmpty() || !QFileInfo(fileName.toQString()).suffix().isEmpty())
        return fileName;
    return fileName + CKvString(L".") + extension;
}

int CKvPlPlotEngineImp::beginPlot(CKvPlPlotProgress* progress, void*)
{
    m_progress = progress;
    GetPlotReactorMgrImp()->fire_beginPlot(progress, getPlotType());
    if (!m_device)
        return kNoDevice;
    return m_device->BeginPlot(progress);
}

int CKvPlPlotEngineImp::endPlot(void*)
{
    GetPlotReactorMgrImp()->fire_endPlot(m_progress ? m_progress->plotCancelStatus()
                                                    : CKvPlPlotProgress::kPlotNotCancelled);
    return m_device ? m_device->EndPlot() : int(kNoDevice);
}

int CKvPlPlotEngineImp::beginDocument(CKvPlPlotInfo& info, const CKvString& documentName, void* hairline,
                                      int copies, bool plotToFile, const CKvString& fileName, bool clip)
{
    GetPlotReactorMgrImp()->fire_beginDocument(info, documentName.c_str(), copies, plotToFile,
                                               fileName.c_str());

    CKvPlPlotConfig* validatedConfig = info.validatedConfig();
    OdDbPlotSettings* validatedSettings = info.validatedSettings();
    if (!validatedConfig || !validatedSettings)
        return 4; // the plot info was not validated

    // Plot on the validated device: the configuration's own device, which the plot info
    // holds. Validation may have made another device current after the engine was made, or
    // the job may name a device override, so the engine's own device is compared. A device
    // set for the engine that stands for the validated one (a preview device) is kept.
    CKvPlotterBase* validatedDevice = validatedConfig->impl()->GetPlotDevice();
    if (!validatedDevice)
        return kNoDevice;
    if (!m_device || !m_device->standsFor(*validatedDevice))
        m_device.reset(validatedDevice);

    const OdDbPlotSettings::PlotRotation rotation = validatedSettings->plotRotation();

    CKvString completedName = fileName;
    if (!completedName.isEmpty())
    {
        CKvString extension;
        CKvString filter;
        validatedConfig->getDefaultFileExtension(extension, filter);
        completedName = completeFileName(fileName, extension);
    }

    m_abort = false;
    CKvExportSettings settings(info.layout(), validatedSettings, completedName, true, &m_abort);
    settings.SetLayoutIdArray(info.layouts());
    settings.SetPlotSettingsArray(info.overrideSettingsArray());
    const CKvExportSettings::Paper paper = settings.GetPaper();
    settings.EnableClipping(clip);

    m_device->Prepare(completedName, plotToFile);
    applyCustomProperties(*m_device.get(), *validatedConfig);

    // The paper that the job asks for: that of its first page setup, else the validated one.
    const OdDbPlotSettings* firstSettings = settings.GetPlotSettings();
    const CKvString mediaName = (firstSettings ? firstSettings : validatedSettings)->getCanonicalMediaName();
    DPI dpi;
    dpi.x = dpi.y = double(validatedSettings->shadePlotCustomDPI());
    CKvExportSettings::Paper adjustedPaper;
    DPI adjustedDpi = dpi;
    m_device->AdjustPaper(paper, rotation, mediaName, validatedSettings->shadePlotResLevel(), dpi,
                          adjustedPaper, adjustedDpi);
    settings.SetDPI(adjustedDpi);
    if (adjustedPaper.width() != 0.0 || adjustedPaper.height() != 0.0)
        settings.SetPaper(adjustedPaper);

    double originX = 0.0;
    double originY = 0.0;
    validatedSettings->getPlotOrigin(originX, originY);
    settings.SetOffset_mm(OdGePoint2d(originX, originY));
    if (hairline)
        settings.SetHairline(*static_cast<const CKvHairlineModule::HairlineData*>(hairline));

    LentExportSettings lent(*m_device.get(), settings);
    const int result = m_device->BeginDocument(settings, documentName, copies, plotToFile, completedName);
    // A device that caught the user's cancel (the system printer) answers failure: the run
    // leaves as every cancelled run does.
    if (result != 0 && m_abort)
        throw OdEdCancel();
    return result;
}

int CKvPlPlotEngineImp::endDocument(void*)
{
    GetPlotReactorMgrImp()->fire_endDocument(m_progress ? m_progress->plotCancelStatus()
                                                        : CKvPlPlotProgress::kPlotNotCancelled);
    return m_device ? m_device->EndDocument() : int(kNoDevice);
}

int CKvPlPlotEngineImp::beginPage(CKvPlPlotPageInfo& pageInfo, CKvPlPlotInfo& info, bool lastPage, void*)
{
    GetPlotReactorMgrImp()->fire_beginPage(pageInfo, info, lastPage);
    return m_device ? m_device->BeginPage(pageInfo, info, lastPage) : int(kNoDevice);
}

int CKvPlPlotEngineImp::endPage(void*)
{
    GetPlotReactorMgrImp()->fire_endPage(m_progress ? m_progress->sheetCancelStatus()
                                                    : CKvPlPlotProgress::kSheetNotCancelled);
    return m_device ? m_device->EndPage() : int(kNoDevice);
}

int CKvPlPlotEngineImp::beginGenerateGraphics(void*)
{
    return m_device ? m_device->BeginGenerateGraphics() : int(kNoDevice);
}

int CKvPlPlotEngineImp::beginGenerateGraphics(CKvPlViewport*& viewport, void*)
{
    return m_device ? m_device->BeginGenerateGraphics(viewport) : int(kNoDevice);
}

int CKvPlPlotEngineImp::endGenerateGraphics(void*)
{
    return m_device ? m_device->EndGenerateGraphics() : int(kNoDevice);
}
