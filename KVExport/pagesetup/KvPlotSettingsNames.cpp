// Shown and stored device and paper names, the platform printer's default paper, the default
// printer and the facts about a device that the print dialog shows. Implemented once on top of
// the page-setup interface and the configuration manager, so every storage kind shares it.
#include "KvPlotSettingsBase.h"

#include "KvPlPlotConfig.h"
#include "KvPlPlotConfigMgrImp.h"
#include "KvPlotstampSettings.h"
#include "KvPrintSettings.h"
#include "KvPrinterPaperSize.h"

#include "DbPlotSettingsValidator.h"
#include "KvSystemMacPrinter.h"
#include "OdError.h"

#include <QCoreApplication>
#include <QPageLayout>
#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <cmath>

namespace
{
// Stored names of custom papers begin with the first prefix, shown ones with the second.
// paperName() adds the shown prefix and setPaperName() strips it again, so both must use the same
// text.
const char* const kCustomPaperPrefix = "Custom.";
const wchar_t* const kShownCustomPaperPrefix = L"Custom Size-";

// The configuration of the named device, or null when the manager does not know it.
CKvPlPlotConfig* configOf(const CKvString& device)
{
    CKvPlPlotConfigManagerImp* manager = GetPlotConfigManager();
    return manager ? manager->getConfig(device) : nullptr;
}

bool withinHalfUnit(double difference)
{
    // A NaN difference is not outside the interval either.
    return !(difference < -0.5 || difference > 0.5);
}
} // namespace

KVEXPORT_API std::pair<double, double> KvPaperSizeFromPrinterRect(const QRect& paperRect, int resolution,
                                                                  bool landscape)
{
    // QRect counts its width and height inclusively (right - left + 1).
    const double width = std::floor(paperRect.width() * 25.4 / resolution);
    const double height = std::floor(paperRect.height() * 25.4 / resolution);
    // The longer side comes first for either orientation. A portrait sheet of 595 by 842 dots at
    // 72 per inch gives 209.9 and 297.04 mm, rounded down to 209 and 297, and is returned as (297,
    // 209); the same sheet in landscape, 842 by 595, gives (297, 209) as well.
    return landscape ? std::make_pair(width, height) : std::make_pair(height, width);
}

CKvString CKvPlotSettingsBase::shownNoneDevice()
{
    // The text is translated on each call, so a shown name must be compared while the language it
    // was shown in is still active.
    return CKvString(QCoreApplication::translate("CKvDlgPrint", "None"));
}

CKvString CKvPlotSettingsBase::toSystemPrinterName(const CKvString& shownName)
{
    // An empty name and the translated "None" both become the stored marker for no device; any
    // other name passes unchanged. printerName() makes the reverse step.
    if (shownName.isEmpty() || shownName.compare(shownNoneDevice()) == 0)
        return noneDevice;
    return shownName;
}

CKvString CKvPlotSettingsBase::printerName() const
{
    const CKvString stored = systemPrinterName();
    if (stored.compare(noneDevice) == 0)
        return shownNoneDevice();
    return stored;
}

bool CKvPlotSettingsBase::setPrinterName(const CKvString& shownName)
{
    return setSystemPrinterName(toSystemPrinterName(shownName));
}

// The result stays empty when the device has no configuration; toPaperName() behaves the same way
// in the other direction.
CKvString CKvPlotSettingsBase::toSystemPaperName(const CKvString& printer, const CKvString& localPaper)
{
    CKvString canonical;
    if (CKvPlPlotConfig* config = configOf(printer))
        config->getCanonicalMediaName(localPaper, canonical);
    return canonical;
}

CKvString CKvPlotSettingsBase::toPaperName(const CKvString& printer, const CKvString& canonicalPaper)
{
    CKvString local;
    if (CKvPlPlotConfig* config = configOf(printer))
        config->getLocalMediaName(canonicalPaper, local);
    return local;
}

CKvString CKvPlotSettingsBase::paperName() const
{
    const CKvString stored = systemPaperName();
    CKvString name = stored;
    CKvString canonical;
    if (CKvPlPlotConfig* config = configOf(systemPrinterName()))
    {
        // The device's current paper wins over the page setup's own.
        if (!config->getCurrentMedia().isEmpty())
            name = config->getCurrentMedia();
        config->getCanonicalMediaName(name, canonical);
    }
    // When the device is unknown or gives no canonical name, the name found so far is used for the
    // look-up of the shown one.
    if (canonical.isEmpty())
        canonical = name;

    CKvString shown;
    if (CKvPlPlotConfig* config = configOf(systemPrinterName()))
        config->getLocalMediaName(canonical, shown);
    // The page setup's stored name decides about the prefix, even when the device's current paper
    // has replaced it above. For an unknown device the shown part is empty, so a stored name
    // starting with "Custom." gives just "Custom Size-".
    if (stored.startsWith(CKvString(kCustomPaperPrefix)))
        return CKvString(kShownCustomPaperPrefix) + shown;
    return shown;
}

bool CKvPlotSettingsBase::setPaperName(const CKvString& shownName)
{
    const CKvString prefix(kShownCustomPaperPrefix);
    // The device knows its papers without the shown prefix, so the prefix has to go before the
    // look-up. For an unknown device the canonical name stays empty and is passed on like that.
    const CKvString local = shownName.startsWith(prefix) ? shownName.mid(prefix.length()) : shownName;
    CKvString canonical;
    if (CKvPlPlotConfig* config = configOf(systemPrinterName()))
        config->getCanonicalMediaName(local, canonical);
    return setSystemPaperName(canonical);
}

std::vector<CKvString> CKvPlotSettingsBase::allPaperNames() const
{
    return allPaperNames(systemPrinterName());
}

bool CKvPlotSettingsBase::isPaperValid(const CKvString& shownPaper) const
{
    // The comparison is exact and uses shown names, not stored ones. A device that lists no papers
    // makes every name invalid.
    const std::vector<CKvString> papers = allPaperNames(systemPrinterName());
    return std::any_of(papers.begin(), papers.end(),
                       [&shownPaper](const CKvString& paper) { return paper.compare(shownPaper) == 0; });
}

bool CKvPlotSettingsBase::isPaperValid() const
{
    return isPaperValid(paperName());
}

bool CKvPlotSettingsBase::isPaperEqual(const CKvPlotSettingsBase& other) const
{
    const double w = paperWidth();
    const double h = paperHeight();
    const double otherW = other.paperWidth();
    const double otherH = other.paperHeight();
    // Both sides must match in the same orientation: 210 by 297 equals 297 by 210, but not 210 by
    // 210. Because of the tolerance the relation is not transitive: widths 210, 210.4 and 210.8
    // match pairwise as neighbours, the first and last do not.
    if (withinHalfUnit(w - otherW) && withinHalfUnit(h - otherH))
        return true;
    // The same sheet turned.
    return withinHalfUnit(w - otherH) && withinHalfUnit(h - otherW);
}

std::pair<double, double> CKvPlotSettingsBase::defaultSystemPaperSize(const CKvString& printer)
{
    const QString wanted = printer.toQString();
    const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
    for (const QPrinterInfo& info : printers)
    {
        QString systemName;
        // Page setups store the system name, while Qt lists printers by its own id, so each id is
        // translated before the comparison.
        CKvSystemMacPrinter::GetSystemPrinterNameFromId(info.printerName(), systemName);
        if (systemName != wanted)
            continue;
        QPrinter device(info, QPrinter::ScreenResolution);
        // The rectangle is in dots of this printer object, so it has to be divided by the
        // resolution of the same object to give millimetres.
        const QRect paper = device.printEngine()->property(QPrintEngine::PPK_PaperRect).toRect();
        return KvPaperSizeFromPrinterRect(paper, device.resolution(), device.pageLayout().orientation() == QPageLayout::Landscape);
    }
    // No listed printer has that name. The size is in millimetres with the longer side first, like
    // the measured sizes above.
    return std::make_pair(420.0, 297.0);
}

CKvString CKvPlotSettingsBase::defaultSystemPaperName(const CKvString& printer)
{
    // The search runs on a temporary page setup, because the validator stores the paper it finds
    // in the object it is given. The printer is set first, since the candidates are that device's
    // papers. Without a validator the temporary's own paper name is returned.
    CKvPrintSettings scratch;
    scratch.setSystemPrinterName(printer);
    const std::pair<double, double> size = defaultSystemPaperSize(printer);
    if (OdDbPlotSettingsValidator* validator = hostValidator())
        validator->setClosestMediaName(scratch.ref().get(), size.first, size.second, OdDbPlotSettings::kMillimeters,
                                       false);
    return scratch.systemPaperName();
}

void CKvPlotSettingsBase::setDefaultPrinterAndPaperName()
{
    QPrinter device(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    if (device.printerName().isEmpty())
        device.setPrinterName(QStringLiteral("None"));
    QString systemName;
    CKvSystemMacPrinter::GetSystemPrinterNameFromId(device.printerName(), systemName);
    const CKvString name(systemName);
    // The printer is set before the paper, as the paper is chosen for that device; both steps
    // start from the same system name.
    setPrinterName(name);
    setSystemPaperName(defaultSystemPaperName(name));
}

// Callers should give the three flags a value beforehand: an OdError thrown by
// getDescriptionFields is swallowed here and leaves them untouched. Other exception types pass
// through. With no configuration all six outputs are set, the driver to the shown "None" and the
// flags to false.
void CKvPlotSettingsBase::info(CKvString& driver, CKvString& location, CKvString& comment, bool& canChoosePlotToFile,
                               bool& plotToFile, bool& printStampPossible) const
{
    try
    {
        CKvPlPlotConfig* config = configOf(systemPrinterName());
        if (!config)
        {
            driver = shownNoneDevice();
            location = CKvString(QCoreApplication::translate("CKvPlotterBase", "Not applicable"));
            comment = CKvString();
            canChoosePlotToFile = false;
            plotToFile = false;
            printStampPossible = false;
            return;
        }
        // These three are needed only to complete the call; their texts are dropped.
        CKvString port, server, tagLine;
        config->getDescriptionFields(driver, location, comment, port, server, tagLine);
        canChoosePlotToFile = config->plotToFileCapability() == CKvPlPlotConfig::kPlotToFileAllowed;
        plotToFile = config->isPlotToFile();
        printStampPossible = CKvPlotstampSettings::isPrintStampPossible(config);
    }
    catch (const OdError&)
    {
        // What was not written yet keeps the caller's values.
    }
}
