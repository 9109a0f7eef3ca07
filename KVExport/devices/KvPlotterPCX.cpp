/*
 * Turns device files and plotter configurations into plotter objects and writes plotters back as
 * text. A file is parsed into an XML document, its root element decides which reader fills the
 * plotter, and anything incomplete yields null. Listing a folder runs the same path once for each
 * matching file. The one piece of shared state is a replaceable listing function, held atomically.
 * The remaining functions act on existing plotters: they swap a system printer's driver or refresh
 * a device's media list through the configuration manager.
 */
#include "KvPlotterPCX.h"

#include "KvBuiltInPlotters.h"
#include "KvPc3Import.h"
#include "KvPc3Reader.h"
#include "KvPcxFormat.h"
#include "KvPlPlotConfig.h"
#include "KvPlPlotConfigMgrImp.h"
#include "KvSafeFile.h"
#include "KvSystemPrinter.h"

#include "KvSystemServices.h"

#include <QDir>
#include <QDomDocument>

#include <atomic>

namespace
{
std::atomic<CKvPlotterPCX::CreatePlottersFunction> s_createPlotters{nullptr};

// Searches all descendants, not just direct children, so the element may sit at any depth.
bool hasElement(const QDomElement& root, const char* tag)
{
    return !root.elementsByTagName(QLatin1String(tag)).isEmpty();
}
} // namespace

namespace pc3_implementation
{
// The configuration type decides first; the device type counts only when the switch has no case
// for it. An unlisted type with a system printer device still gives a system printer, and
// everything else left over gives the plain base plotter.
CKvPlotterBase* fabricate_plotter(OdDbPlotSettingsValidator2PE::StdConfigs configType,
                                  KvDeviceType deviceType, const QString& name,
                                  CKvPlotterBase::PCXImportStatus::Source source)
{
    switch (configType)
    {
    case OdDbPlotSettingsValidator2PE::kSystemPrinter:
        return new CKvSystemPrinter(name, kKvSystemPrinter, true, source);
    case OdDbPlotSettingsValidator2PE::kDWF6ePlot:
    case OdDbPlotSettingsValidator2PE::kDWFxePlot:
    case OdDbPlotSettingsValidator2PE::kDWFePlot:
    case OdDbPlotSettingsValidator2PE::kDWFClassic:
        return new CKvPlotterDWF;
    case OdDbPlotSettingsValidator2PE::kJPG:
        return new CKvPlotterJPG;
    case OdDbPlotSettingsValidator2PE::kPNG:
        return new CKvPlotterPNG;
    case OdDbPlotSettingsValidator2PE::kPDF:
        return new CKvPlotterPDF;
    case OdDbPlotSettingsValidator2PE::kSVG:
        return new CKvPlotterSVG;
    default:
        break;
    }
    if (deviceType == kKvSystemPrinter)
        return new CKvSystemPrinter(name, kKvSystemPrinter, true, source);
    return new CKvPlotterBase;
}

CKvPlotterBase* create_from_xml(const QFileInfo& file, const QString& codec)
{
    QDomDocument document;
    if (file.suffix().compare(QLatin1String("pc3"), Qt::CaseInsensitive) == 0)
    {
        const QString text = pc3_to_xml(file, codec);
        if (text.isEmpty() || !document.setContent(text))
            return nullptr;
    }
    else
    {
        std::string content;
        // fromRawData does not copy the bytes, so content must stay alive and unchanged until
        // setContent has parsed them.
        if (!readRegularFile(file.absoluteFilePath(), content) ||
            !document.setContent(QByteArray::fromRawData(content.data(), static_cast<int>(content.size()))))
            return nullptr;
    }

    const QDomElement root = document.documentElement();
    const QString tag = root.tagName();
    // The root tag picks the reader, not the file suffix, so an .xml file with a "group" root also
    // goes to the plotter-configuration reader.
    if (tag.compare(QLatin1String("PCX"), Qt::CaseInsensitive) == 0)
    {
        if (!hasElement(root, "Info") || !hasElement(root, "PlotConfig") || !hasElement(root, "PCXData"))
            return nullptr;
        return populate_from_pcx(root, file);
    }
    if (tag.compare(QLatin1String("group"), Qt::CaseInsensitive) == 0)
    {
        const QDomNodeList children = root.childNodes();
        // All four named groups must be present before the reader runs; a single missing one
        // rejects the file.
        for (const char* group : {"meta", "media", "io", "res_color_mem"})
            if (get_element(children, QStringLiteral("name"), QLatin1String(group)).isNull())
                return nullptr;
        return populate_from_pc3(root, file, codec);
    }
    return nullptr;
}
} // namespace pc3_implementation

CKvString CKvPlotterPCX::DeviceFolder()
{
    QString folder = GetKvSystemServices()->deviceFolder().toQString();
    // Strips repeated separators but keeps a single character, so "/dev//" becomes "/dev" while
    // the root "/" survives.
    while (folder.size() > 1 && (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))))
        folder.chop(1);
    return folder;
}

std::list<CKvPlotterBase*> CKvPlotterPCX::CreatePlotters(const CKvString& folder)
{
    // The pointer is loaded once and then called, so a change from another thread cannot slip in
    // between the test and the call.
    if (CreatePlottersFunction function = s_createPlotters.load())
        return function(folder);
    std::list<CKvPlotterBase*> plotters;
    // An empty path would make QDir list the current working directory.
    if (folder.isEmpty())
        return plotters;
    const QDir dir(folder.toQString());
    // Plotter configurations (".pc3") are not among the patterns, so a folder listing passes them
    // over; they load through CreatePlotter.
    const QStringList patterns = {QStringLiteral("*.xml"), QStringLiteral("*.Xml"), QStringLiteral("*.XML"),
                                  QStringLiteral("*.pcx"), QStringLiteral("*.Pcx"), QStringLiteral("*.PCX")};
    // Name filters ignore case unless told otherwise; FIFOs and devices are not listed.
    for (const QFileInfo& entry :
         dir.entryInfoList(patterns, QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted))
        if (CKvPlotterBase* plotter = pc3_implementation::create_from_xml(entry, QString()))
            plotters.push_back(plotter);
    return plotters;
}

void CKvPlotterPCX::setCreatePlottersFunction(CreatePlottersFunction function)
{
    s_createPlotters.store(function);
}

CKvPlotterBase* CKvPlotterPCX::CreatePlotter(const CKvString& path, const CKvString& codec)
{
    return pc3_implementation::create_from_xml(QFileInfo(path.toQString()), codec.toQString());
}

bool CKvPlotterPCX::WriteToFile(CKvPlotterBase* plotter, const CKvString& path)
{
    if (!plotter || path.isEmpty())
        return false;
    return KvSafeFile::writeAll(path.toQString(), pc3_implementation::write_to_xml(plotter).toUtf8());
}

CKvString CKvPlotterPCX::Plotter2Xml(CKvPlotterBase* plotter)
{
    return plotter ? CKvString(pc3_implementation::write_to_xml(plotter)) : CKvString();
}

bool CKvPlotterPCX::SubstituteDriver(CKvPlotterBase* plotter, CKvPlotterBase* substitute)
{
    if (!plotter || !substitute || !plotter->isPCX())
        return false;
    if (plotter->GetInfo()->deviceType() != kKvSystemPrinter ||
        substitute->GetInfo()->deviceType() != kKvSystemPrinter)
        return false;
    // The device type alone does not prove the class, so the cast is checked before the driver is
    // changed.
    CKvSystemPrinter* printer = dynamic_cast<CKvSystemPrinter*>(plotter);
    return printer && printer->ChangeDriver(substitute->GetInfo()->deviceName());
}

void CKvPlotterPCX::WriteToDriver(CKvPlotterBase*) {}

void CKvPlotterPCX::WriteToSettings(CKvPlotterBase*) {}

void CKvPlotterPCX::ReadPaperFromSettings(CKvPlotterBase*) {}

void CKvPlotterPCX::RefreshMediaNameList(CKvPlotterBase* device)
{
    CKvPlPlotConfigManagerImp* manager = GetPlotConfigManager();
    if (!device || !manager)
        return;
    // The refresh works on the configuration that this call returns, and the device stays current
    // afterwards.
    if (CKvPlPlotConfig* config = manager->setCurrentConfig(device->GetInfo()->uniqueName()))
        config->refreshMediaNameList();
}
