#include "KvSystemPrinter.h"

#include "KvPlCustomProperties.h"
#include "KvPlPlotConfig.h"
#include "KvPlPlotConfigImp.h"
#include "KvPlPlotConfigMgrImp.h"

#include <QCoreApplication>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

#include <cups/cups.h>

namespace
{
const char* cupsOption(const cups_dest_t& dest, const char* name)
{
    const char* value = cupsGetOption(name, dest.num_options, dest.options);
    return value ? value : "";
}

QPageLayout::Unit layoutUnit(int units)
{
    switch (units)
    {
    case OdDbPlotSettings::kInches:
        return QPageLayout::Inch;
    case OdDbPlotSettings::kMillimeters:
        return QPageLayout::Millimeter;
    default:
        return QPageLayout::Point;
    }
}
} // namespace

CKvSystemPrinter::MediaLock::MediaLock(const CKvSystemPrinter& printer)
    : m_manager(GetPlotConfigManager() ? std::optional<CKvMutex::Locker>(GetPlotConfigManager()->lockScoped())
                                       : std::nullopt),
      m_media(printer.lockScoped())
{
}

CKvSystemPrinter::CKvSystemPrinter(const CKvString& name, KvDeviceType type, bool fileFlag,
                                   PCXImportStatus::Source source)
    : CKvPlotterBase(name, type), m_fileFlag(fileFlag)
{
    pcxImportStatus().source = source;
    ReInitialize();
}

CKvSystemPrinter::~CKvSystemPrinter() = default;

void CKvSystemPrinter::ReInitialize()
{
    CKvPlPlotConfigImp* config = GetPlotConfigImp();
    config->SetPlotToFileCapability(CKvPlPlotConfig::kPlotToFileAllowed);
    SetDescriptionFields(config);
    m_printer.reset();
}

bool CKvSystemPrinter::ChangeDriver(const CKvString& deviceName)
{
    pcxImportStatus().reset();
    pcxImportStatus().source = PCXImportStatus::kDeviceFile;
    const CKvString uniqueName = GetInfo()->uniqueName();
    GetInfo()->setDeviceName(deviceName);
    GetInfo()->setUniqueName(uniqueName);
    ReInitialize();
    return !pcxImportStatus().has(PCXImportStatus::Error::kDriverMissing);
}

void CKvSystemPrinter::SetDescriptionFields(CKvPlPlotConfigImp* config)
{
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests(&dests);
    const std::string target = GetInfo()->deviceName().toUtf8();
    const cups_dest_t* match = nullptr;
    for (int i = 0; i < count && !match; ++i)
        if (target == cupsOption(dests[i], "printer-info"))
            match = &dests[i];
    CKvString driver, location, comment;
    if (match && !match->instance)
    {
        driver = CKvString(QString::fromUtf8(cupsOption(*match, "printer-make-and-model")).trimmed());
        location = CKvString(QString::fromUtf8(cupsOption(*match, "printer-location")));
        comment = CKvString(QString::fromUtf8(cupsOption(*match, "printer-info")));
    }
    config->SetDriverName(driver);
    config->SetLocationName(location);
    config->SetComment(comment);
    config->SetTagLine(CKvString());
    SetConfigType(OdDbPlotSettingsValidator2PE::kSystemPrinter);
    cupsFreeDests(count, dests);
}

void CKvSystemPrinter::PlotterCreate()
{
    const QString extension = QStringLiteral("PLT");
    const QString filter =
        QCoreApplication::translate("CKvSystemPrinter", "Native output format (*.%1)&*.%1&&").arg(extension);
    GetPlotConfigImp()->SetDefaultFileExtension(extension, filter);
    CKvPlotterBase::PlotterCreate();
}

void CKvSystemPrinter::PlotterDestroy()
{
}

bool CKvSystemPrinter::IsVectorPlotter()
{
    return false;
}

bool CKvSystemPrinter::isSystemPrinter() const
{
    return true;
}

void CKvSystemPrinter::CreateMediaMap(CKvPlPlotConfigImp* config)
{
    const OdDbPlotSettingsValidator2PE::StdConfigs* type = GetConfigType();
    if (type && *type == OdDbPlotSettingsValidator2PE::kNoneDevice)
        CKvPlotterBase::CreateMediaMap(config);
}

QPrinter* CKvSystemPrinter::getPrinter()
{
    if (!m_printer)
    {
        const QPrinterInfo& info = GetInfo()->impl()->getPrinterInfo();
        m_printer.reset(new QPrinter(info, QPrinter::HighResolution));
    }
    return m_printer.get();
}

void CKvSystemPrinter::deletePrinter()
{
    m_printer.reset();
}

void CKvSystemPrinter::GetMediasList(MediaList& list)
{
    MediaLock lock = lockMediaList();
    list.clear();
    const QPrinterInfo info = QPrinterInfo::printerInfo(GetInfo()->deviceName().toQString());
    if (!info.isNull())
    {
        const QList<QPageSize> sizes = info.supportedPageSizes();
        for (int i = 0; i < sizes.size(); ++i)
        {
            const QPageSize& pageSize = sizes.at(i);
            const QSizeF size = pageSize.size(QPageSize::Millimeter);
            MediaInfo paper;
            paper.localName = CKvString(pageSize.name());
            paper.size.set(size.width(), size.height());
            paper.units = OdDbPlotSettings::kMillimeters;
            paper.paperNumber = i;
            list.append(MediaEntry(CKvString(pageSize.key()), paper));
        }
    }
    if (!list.isEmpty())
        return;
    CKvPlPlotConfigManager* manager = GetPlotConfigManager();
    if (!manager)
        return;
    CKvPlPlotConfig* none = manager->getConfig(manager->getStdConfigName(OdDbPlotSettingsValidator2PE::kNoneDevice));
    if (none && none != GetPlotConfig())
        list = none->impl()->GetMedias();
}

void CKvSystemPrinter::GetMediaBounds(OdDbPlotSettings::PlotRotation rotation, MediaInfo& paper)
{
    MediaLock lock = lockMediaList();
    paper.filled = true;
    QPrinter* printer = getPrinter();
    const QPageLayout::Unit unit = layoutUnit(paper.units);
    const QPageSize::Unit sizeUnit = paper.units == OdDbPlotSettings::kInches       ? QPageSize::Inch
                                     : paper.units == OdDbPlotSettings::kMillimeters ? QPageSize::Millimeter
                                                                                     : QPageSize::Point;
    printer->setPageSize(QPageSize(QSizeF(paper.size.x, paper.size.y), sizeUnit, QString(), QPageSize::FuzzyMatch));
    const QMarginsF margins = printer->pageLayout().margins(unit);
    if (rotation == OdDbPlotSettings::k90degrees || rotation == OdDbPlotSettings::k270degrees)
        paper.margins = {margins.bottom(), margins.right(), margins.top(), margins.left()};
    else
        paper.margins = {margins.left(), margins.bottom(), margins.right(), margins.top()};
}

QString CKvSystemPrinter::GetFormName()
{
    MediaLock lock = lockMediaList();
    return QString();
}

int CKvSystemPrinter::GetRotation()
{
    return getPrinter()->pageLayout().orientation() == QPageLayout::Landscape ? 1 : 0;
}
