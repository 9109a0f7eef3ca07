/*
 * Feeds the system printer dialog from a page setup and writes the accepted choices back, with
 * paper, resolution, colour and orientation carried as text. Show checks the device, fills the
 * texts with updateFromSettings, runs the dialog and calls updateToSettings on acceptance. Both of
 * these first make the page setup's device the manager's current configuration, which is shared
 * state: shadeDpi takes its resolution and maximum from there, so calling it earlier could use the
 * figures of another device.
 */
#include "KvPlCustomPropertiesDialogSystem.h"

#include "KvCUPSSupport.h"
#include "KvDlgPrinterProperties.h"
#include "KvExportSettings.h"
#include "KvPlCustomProperties.h"
#include "KvPlPlotConfig.h"
#include "KvPlPlotConfigMgrImp.h"
#include "KvPlotterBase.h"

#include "DbPlotSettingsValidator.h"
#include "KvSystemServices.h"

namespace
{
CKvPlPlotConfig* makeDeviceCurrent(const OdDbPlotSettings* settings)
{
    CKvPlPlotConfigManagerImp* manager = GetPlotConfigManager();
    if (!manager || !settings)
        return nullptr;
    return manager->setCurrentConfig(CKvString(settings->getPlotCfgName()));
}

// The shade DPI of the page setup for the current configuration's resolution and maximum.
unsigned int shadeDpi(const OdDbPlotSettings* settings)
{
    CKvPlPlotConfigManagerImp* manager = GetPlotConfigManager();
    CKvPlPlotConfig* current = manager ? manager->getCurrentConfig() : nullptr;
    CKvPlCustomProperties* properties = current ? current->GetCustomProperties() : nullptr;
    // Without a current configuration both figures fall back to 600, so GetShadeDPI still has a
    // resolution and a maximum to work with.
    const unsigned int dpi = properties ? static_cast<unsigned int>(properties->GetDPI()) : 600u;
    const unsigned int maxDpi = properties ? static_cast<unsigned int>(properties->GetMaxDPI()) : 600u;
    return CKvExportSettings::GetShadeDPI(dpi, maxDpi, settings->shadePlotResLevel(),
                                          settings->shadePlotCustomDPI());
}

// Each link of the chain is tested, and a null one makes the result null; updateToSettings then
// skips rotation and paper but still handles resolution and colour.
OdDbPlotSettingsValidator* validator()
{
    CKvSystemServices* services = GetKvSystemServices();
    CKvHostApp* host = services ? services->hostApp() : nullptr;
    return host ? host->plotSettingsValidator() : nullptr;
}
} // namespace

CKvPlCustomPropertiesDialogSystem::CKvPlCustomPropertiesDialogSystem(CKvPlotterBase* plotter)
    : CKvPlCustomPropertiesDialogImpl(plotter)
{
}

CKvPlCustomPropertiesDialogSystem::~CKvPlCustomPropertiesDialogSystem() = default;

void CKvPlCustomPropertiesDialogSystem::updateFromSettings(OdSmartPtr<OdDbPlotSettings> settings,
                                                           const CKvString&, CKvString& paper,
                                                           CKvString& resolution, CKvString& color,
                                                           CKvString& orientation)
{
    if (settings.isNull())
        return;
    CKvPlPlotConfig* config = makeDeviceCurrent(settings.get());
    const OdDbPlotSettings::PlotRotation rotation = settings->plotRotation();
    orientation =
        CKvString(rotation == OdDbPlotSettings::k0degrees || rotation == OdDbPlotSettings::k180degrees
                      ? QStringLiteral("Portrait")
                      : QStringLiteral("Landscape"));
    if (device())
    {
        // An empty media name in the page setup leaves the caller's paper text as it was.
        const CKvString media(settings->getCanonicalMediaName());
        if (!media.isEmpty())
            paper = media;
    }
    if (config)
    {
        CKvPlCustomProperties* properties = config->GetCustomProperties();
        color = CKvString(properties && properties->isColor() ? QStringLiteral("Color")
                                                              : QStringLiteral("Monochrome"));
    }
    resolution = CKvString(QString::asprintf("%i", static_cast<int>(shadeDpi(settings.get()))));
}

void CKvPlCustomPropertiesDialogSystem::updateToSettings(OdSmartPtr<OdDbPlotSettings> settings,
                                                         const CKvString&, const CKvString& paper,
                                                         const CKvString& resolution, const CKvString& color,
                                                         const CKvString& orientation)
{
    if (settings.isNull())
        return;
    CKvPlPlotConfig* config = makeDeviceCurrent(settings.get());
    OdDbPlotSettingsValidator* check = validator();
    if (check && !orientation.isEmpty())
    {
        if (orientation.toQString() == QLatin1String("Portrait"))
            check->setPlotRotation(settings.get(), OdDbPlotSettings::k0degrees);
        else if (orientation.toQString() == QLatin1String("Landscape"))
            check->setPlotRotation(settings.get(), OdDbPlotSettings::k90degrees);
    }
    if (check)
        check->setCanonicalMediaName(settings.get(), paper.toOdString());
    // The text is built just as in updateFromSettings, so an untouched resolution compares equal
    // and the page setup keeps its level. If 300 was shown and 300 comes back, nothing changes;
    // 450 switches the level to kCustom with 450 as its DPI.
    const QString current = QString::asprintf("%i", static_cast<int>(shadeDpi(settings.get())));
    if (!resolution.isEmpty() && resolution.toQString() != current)
    {
        bool ok = false;
        const int dpi = resolution.toQString().toInt(&ok, 10);
        // The custom DPI is stored as a 16-bit signed integer, whose largest value is 32767;
        // 40000, 0 or text that is no number leaves the page setup's resolution alone.
        if (ok && dpi > 0 && dpi <= 32767)
        {
            settings->setShadePlotResLevel(OdDbPlotSettings::kCustom);
            settings->setShadePlotCustomDPI(static_cast<OdInt16>(dpi));
        }
    }
    if (config && !color.isEmpty())
    {
        CKvPlCustomProperties* properties = config->GetCustomProperties();
        if (properties && color.toQString() == QLatin1String("Color"))
            properties->setColor(true);
        else if (properties && color.toQString() == QLatin1String("Monochrome"))
            properties->setColor(false);
    }
}

// Returns -1 when there is no device, no name, no CUPS or no such printer, 2 when the dialog is
// not accepted, and 1 after acceptance.
int CKvPlCustomPropertiesDialogSystem::Show(QWidget* parent)
{
    CKvPlotterBase* plotter = device();
    if (!plotter)
        return -1;
    const CKvString name = plotter->GetPlotConfig()->deviceName();
    if (name.isEmpty() || !KvCups::QCUPSSupport::isAvailable())
        return -1;
    {
        // The enclosing block ends the lifetime of the CUPS object before the dialog opens; it is
        // needed just for the lookup of the printer.
        KvCups::QCUPSSupport cups;
        if (!CKvDlgPrinterProperties::getCupsPrinter(name, cups))
            return -1;
    }
    CKvString paper, resolution, color, orientation;
    CKvPlCustomProperties* properties = plotter->GetCustomProperties();
    OdDbPlotSettingsPtr settings =
        properties ? OdDbPlotSettingsPtr(properties->getPlotSettings()) : OdDbPlotSettingsPtr();
    if (!settings.isNull())
        updateFromSettings(settings, name, paper, resolution, color, orientation);
    CKvDlgPrinterProperties dialog(name, paper, resolution, color, orientation, parent);
    if (dialog.exec() != QDialog::Accepted)
        return 2;
    // The fourth result goes to a string that is not used further, so updateToSettings does not
    // receive an orientation from the dialog's results but the one read from the page setup.
    CKvString unused;
    dialog.results(paper, resolution, color, unused);
    if (!settings.isNull())
        updateToSettings(settings, name, paper, resolution, color, orientation);
    return 1;
}
