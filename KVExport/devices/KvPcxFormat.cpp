/*
 * Turns a plotter into the XML text of a device file and builds a plotter back from a parsed one.
 * Both directions share the name tables and small converters at the top, so a table entry fixes
 * both what is written and what is recognised. write_to_xml lays out identity, description and
 * papers itself and leaves the remaining settings to PCXData::toXml; populate_from_pcx walks the
 * same sections, but creates the plotter first, because what it reads is stored into that
 * plotter's info, configuration and PCXData. Papers go through MediaInfo2Xml and get_MediaInfo,
 * which must stay mirror images.
 */
#include "KvPcxFormat.h"

#include "KvBuiltInPlotters.h"
#include "KvPlCustomProperties.h"
#include "KvPlPlotConfigImp.h"
#include "KvPlotterBase.h"
#include "KvPlotterPCX.h"
#include "KvPrintConfigFiles.h"

#include <QCoreApplication>

namespace pc3_implementation
{
// --- value sets ---------------------------------------------------------------------------------

namespace
{
// The position of a name is the numeric value of its KvDeviceType, so the order must not change.
// DeviceType2String holds the count 3 as a literal, so a further name needs that bound raised too.
const char* const kDeviceTypes[] = {"SystemPrinter", "PC3File", "OneOffConfig"};
const char* const kCapabilities[] = {"NoPlotToFile", "PlotToFileAllowed", "MustPlotToFile"};
const char* const kConfigTypes[] = {"NoneDevice",
                                    "DefaultWindowsSysPrinter",
                                    "DWF6ePlot",
                                    "DWFePlotOptForPlotting",
                                    "DWFePlotOptForViewing",
                                    "PublishToWebDWF",
                                    "PublishToWebJPG",
                                    "PublishToWebPNG",
                                    "PDF",
                                    "SVG"};
const char* const kUnits[] = {"Inches", "Millimeters", "Pixels"};

// The array length is deduced from the argument, so the search follows a table that grows. The
// comparison is exact: "pdf" does not match "PDF" and gives -1, which each caller must turn into
// its own default before casting.
template <size_t N> int indexOf(const char* const (&names)[N], const QString& text)
{
    for (size_t i = 0; i < N; ++i)
        if (text == QLatin1String(names[i]))
            return static_cast<int>(i);
    return -1;
}

QString element(const char* tag, const QString& escapedValue)
{
    const QLatin1String name(tag);
    return QLatin1Char('<') + name + QLatin1Char('>') + escapedValue + QLatin1String("</") + name +
           QLatin1String(">\n");
}

QString text(const CKvString& value)
{
    return xmlify(value.toQString());
}
} // namespace

QString DeviceType2String(int type)
{
    return type >= 0 && type < 3 ? QLatin1String(kDeviceTypes[type]) : QStringLiteral("Uninitialized");
}

KvDeviceType String2DeviceType(const QString& text)
{
    const int index = indexOf(kDeviceTypes, text);
    return index < 0 ? kKvDeviceUninitialised : static_cast<KvDeviceType>(index);
}

QString PlotToFileCapability2String(int capability)
{
    return capability >= 0 && capability < 3 ? QLatin1String(kCapabilities[capability]) : QString();
}

// Only the two outer names are tested; everything else, "PlotToFileAllowed" itself included, ends
// at the last return. A file without the element therefore allows plotting to a file.
CKvPlPlotConfig::PlotToFileCapability String2PlotToFileCapability(const QString& text)
{
    if (text == QLatin1String(kCapabilities[0]))
        return CKvPlPlotConfig::kNoPlotToFile;
    if (text == QLatin1String(kCapabilities[2]))
        return CKvPlPlotConfig::kMustPlotToFile;
    return CKvPlPlotConfig::kPlotToFileAllowed;
}

// Values outside 1 to 9 fold to index 0 before the lookup, so the table is not read past its end:
// 8 gives "PDF", while 10 and -1 both give "NoneDevice".
QString PlotSettingsStdConfigs2String(int type)
{
    return QLatin1String(kConfigTypes[type >= 1 && type <= 9 ? type : 0]);
}

OdDbPlotSettingsValidator2PE::StdConfigs String2PlotSettingsStdConfigs(const QString& text)
{
    const int index = indexOf(kConfigTypes, text);
    return static_cast<OdDbPlotSettingsValidator2PE::StdConfigs>(index < 0 ? 0 : index);
}

QString PlotPaperUnits2String(int units)
{
    return units >= 0 && units < 3 ? QLatin1String(kUnits[units]) : QString();
}

OdDbPlotSettings::PlotPaperUnits String2PlotPaperUnits(const QString& text)
{
    if (text == QLatin1String(kUnits[0]))
        return OdDbPlotSettings::kInches;
    if (text == QLatin1String(kUnits[1]))
        return OdDbPlotSettings::kMillimeters;
    return OdDbPlotSettings::kPixels;
}

QString bool2String(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Digits past the sixth decimal are rounded away, so a size survives a round trip only to that
// precision: 8.5 is written as 8.500000 and one third as 0.333333. The fixed format also avoids
// exponents for large or tiny values.
QString double2String(double value)
{
    return QString::number(value, 'f', 6);
}

// Each character is looked at once and its replacement goes directly to the output, so an
// ampersand brought in by an escape is not escaped again. Text that already looks escaped counts
// as plain text and parses back to the same characters.
QString xmlify(const QString& text)
{
    QString out;
    out.reserve(text.size());
    // A device file holds only what XML 1.0 can: other characters (a BEL or ESC in a PC3
    // comment) are left out; the import reports it.
    for (QChar c : KvPrintConfigFiles::storableText(text))
    {
        switch (c.unicode())
        {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '"':
            out += QLatin1String("&quot;");
            break;
        case '\'':
            out += QLatin1String("&apos;");
            break;
        default:
            out += c;
            break;
        }
    }
    return out;
}

bool isXmlName(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (int i = 0; i < text.size(); ++i)
    {
        const QChar c = text.at(i);
        const bool start = c.isLetter() || c == QLatin1Char('_');
        if (i == 0 ? !start : !(start || c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('-')))
            return false;
    }
    return true;
}

// --- writer -------------------------------------------------------------------------------------

QString write_to_xml(CKvPlotterBase* plotter)
{
    const CKvPlPlotConfigInfo* info = plotter->GetInfo();
    CKvPlPlotConfigImp* config = plotter->GetPlotConfigImp();
    CKvPlCustomProperties* properties = plotter->GetPlotConfig()->GetCustomProperties();
    CKvString driver, location, comment, port, server, tagLine;
    config->getDescriptionFields(driver, location, comment, port, server, tagLine);
    // The configuration type and the custom properties are held by pointer and tested for null;
    // the lines below then write index 0, "NoneDevice", and 0 for duplex and copies.
    const OdDbPlotSettingsValidator2PE::StdConfigs* configType = plotter->GetConfigType();

    QString out;
    out += QLatin1String("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<!-- Warning! -->\n"
                         "<!-- Manually altering this file can generate unpredictable behavior in the "
                         "application. -->\n"
                         "<!-- If you need to change information in the file, use the appropriate commands "
                         "and dialog boxes in the software. -->\n");
    out += QLatin1String("<PCX origin=\"") + DeviceType2String(info->deviceType()) + QLatin1String("\">\n");
    out += QLatin1String("<Info>\n");
    out += element("DeviceName", text(info->deviceName()));
    out += element("FullPath", text(info->fullPath()));
    out += QLatin1String("</Info>\n<PlotConfig>\n");
    out += element("DriverName", text(driver));
    out += element("LocationName", text(location));
    out += element("TagLine", text(tagLine));
    out += element("Comment", text(comment));
    out += element("PortName", text(port));
    out += element("ServerName", text(server));
    out += element("PlotToFileCapability", PlotToFileCapability2String(config->plotToFileCapability()));
    out += element("ConfigType", PlotSettingsStdConfigs2String(configType ? *configType : 0));
    out += element("DuplexMode", QString::number(properties ? properties->duplex() : 0));
    out += element("NumberOfCopies", QString::number(properties ? properties->copies() : 0));
    out += QLatin1String("</PlotConfig>\n");

    // Each entry is a pair with the canonical name first and the paper second, the reverse of the
    // argument order of MediaInfo2Xml. populate_from_pcx does not use the count attribute; it
    // counts the MediaInfo elements itself.
    const MediaList& medias = config->GetMedias();
    out += QLatin1String("<MediaInfoMap count=\"") + QString::number(medias.size()) + QLatin1String("\">\n");
    for (const MediaEntry& entry : medias)
        out += CKvPlotterBase::MediaInfo2Xml(entry.second, entry.first).toQString();
    out += QLatin1String("</MediaInfoMap>\n");
    out += plotter->pcxData().toXml().toQString();
    out += QLatin1String("</PCX>\n");
    return out;
}

// --- reader -------------------------------------------------------------------------------------

QString get_text(const QDomElement& element, const QString& tag)
{
    // item(0) of an empty list is a null node and converts to a null element, so a lookup below a
    // missing section simply yields empty text. text() joins the text of all descendants, so this
    // suits elements without child elements.
    const QDomElement found = element.elementsByTagName(tag).item(0).toElement();
    return found.isNull() ? QString() : found.text();
}

// The whole text has to be a number: "12" gives 12, while "12 pt", an empty text and a missing
// element give 0, and the caller cannot tell these from a written 0.
int get_int(const QDomElement& element, const QString& tag)
{
    return get_text(element, tag).toInt(nullptr, 10);
}

double get_float(const QDomElement& element, const QString& tag)
{
    return get_text(element, tag).toDouble();
}

// The default covers a missing element only. One that is present but holds anything other than
// "true", such as "1" or an empty text, gives false even when the default is true.
bool get_bool(const QDomElement& element, const QString& tag, bool defaultValue)
{
    const QDomElement found = element.elementsByTagName(tag).item(0).toElement();
    if (found.isNull())
        return defaultValue;
    return found.text().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

MediaInfo get_MediaInfo(const QDomElement& element, QString& canonicalName)
{
    canonicalName = get_text(element, QStringLiteral("canonicalName"));
    MediaInfo paper;
    paper.filled = true;
    paper.localName = get_text(element, QStringLiteral("localMediaName"));
    // The coordinates and margins are looked up inside their own sub-elements, since get_text
    // searches all descendants for the first match. A missing pageSize leaves a null element here
    // and a size of 0 by 0.
    const QDomElement size = element.elementsByTagName(QStringLiteral("pageSize")).item(0).toElement();
    paper.size.set(get_float(size, QStringLiteral("x")), get_float(size, QStringLiteral("y")));
    const QDomElement area = element.elementsByTagName(QStringLiteral("printableArea")).item(0).toElement();
    // The device file names the second margin top and the fourth bottom.
    paper.margins.left = get_float(area, QStringLiteral("left"));
    paper.margins.bottom = get_float(area, QStringLiteral("top"));
    paper.margins.right = get_float(area, QStringLiteral("right"));
    paper.margins.top = get_float(area, QStringLiteral("bottom"));
    paper.units = String2PlotPaperUnits(get_text(element, QStringLiteral("units")));
    paper.paperNumber = get_int(element, QStringLiteral("paperNumber"));
    paper.custom = get_bool(element, QStringLiteral("custom"), false);
    paper.show = get_bool(element, QStringLiteral("show"), true);
    return paper;
}

// The order matters: the plotter is fabricated first, then its type is settled, because the type
// decides which description fields are taken from the file. Papers and PCXData follow, and the
// fallbacks for missing papers come after them since they need both. Missing values fall to the
// defaults of the readers, so no step rejects a file.
CKvPlotterBase* populate_from_pcx(const QDomElement& root, const QFileInfo& file)
{
    const QDomElement plotConfig = root.elementsByTagName(QStringLiteral("PlotConfig")).item(0).toElement();
    const QDomElement infoElement = root.elementsByTagName(QStringLiteral("Info")).item(0).toElement();
    KvDeviceType deviceType = String2DeviceType(root.attribute(QStringLiteral("origin")));
    const QString deviceName = get_text(infoElement, QStringLiteral("DeviceName"));
    const QString fullPath = get_text(infoElement, QStringLiteral("FullPath"));
    const OdDbPlotSettingsValidator2PE::StdConfigs configType =
        String2PlotSettingsStdConfigs(get_text(plotConfig, QStringLiteral("ConfigType")));

    CKvPlotterBase* plotter =
        fabricate_plotter(configType, deviceType, deviceName, CKvPlotterBase::PCXImportStatus::kDeviceFile);
    CKvPlPlotConfigInfo* info = plotter->GetInfo();
    CKvPlPlotConfigImp* config = plotter->GetPlotConfigImp();
    // Whoever meets the system-printer type takes the device for a system printer: a device
    // of another class keeps its own type.
    if (deviceType == kKvSystemPrinter && !plotter->isSystemPrinter())
        deviceType = info->deviceType();
    info->setDeviceType(deviceType);
    // Driver, location, port, server and plot-to-file capability are taken over for a system
    // printer; other types keep what fabricate_plotter gave them. Tag line, comment, duplex and
    // copies are read for every type.
    if (deviceType == kKvSystemPrinter)
    {
        config->SetDriverName(get_text(plotConfig, QStringLiteral("DriverName")));
        config->SetLocationName(get_text(plotConfig, QStringLiteral("LocationName")));
        config->SetPortName(get_text(plotConfig, QStringLiteral("PortName")));
        config->SetServerName(get_text(plotConfig, QStringLiteral("ServerName")));
        config->SetPlotToFileCapability(
            String2PlotToFileCapability(get_text(plotConfig, QStringLiteral("PlotToFileCapability"))));
    }
    config->SetTagLine(get_text(plotConfig, QStringLiteral("TagLine")));
    config->SetComment(get_text(plotConfig, QStringLiteral("Comment")));
    CKvPlCustomProperties* properties = config->GetCustomProperties();
    properties->setDuplex(get_int(plotConfig, QStringLiteral("DuplexMode")));
    properties->setCopies(get_int(plotConfig, QStringLiteral("NumberOfCopies")));
    if (deviceType == kKvSystemPrinter)
    {
        info->setFullPath(fullPath);
        info->setDeviceName(deviceName);
    }
    info->setUniqueName(file.fileName());

    MediaList papers;
    const QDomElement mediaMap = root.elementsByTagName(QStringLiteral("MediaInfoMap")).item(0).toElement();
    // The search starts at MediaInfoMap and not at the root, because the current paper inside
    // PCXData is a MediaInfo element as well and would otherwise be added to the list.
    const QDomNodeList mediaElements = mediaMap.elementsByTagName(QStringLiteral("MediaInfo"));
    for (int i = 0; i < mediaElements.count(); ++i)
    {
        QString canonical;
        const MediaInfo paper = get_MediaInfo(mediaElements.item(i).toElement(), canonical);
        papers.append(MediaEntry(canonical, paper));
    }
    // An empty list is not stored, so papers the fabricated plotter may already have stay in
    // place. The check on GetMedias further down looks at the result of both sources.
    if (!papers.isEmpty())
        config->SetMedias(papers);

    CKvPlotterBase::PCXData& data = plotter->pcxData();
    const QDomElement pcxData = root.elementsByTagName(QStringLiteral("PCXData")).item(0).toElement();
    data.filePath = file.absoluteFilePath();
    data.truetype_as_text = get_bool(pcxData, QStringLiteral("truetype_as_text"), false);
    data.raster_hint = get_int(pcxData, QStringLiteral("raster_hint"));
    data.ole_hint = get_int(pcxData, QStringLiteral("ole_hint"));
    data.resolution_colors_tradeoff = get_int(pcxData, QStringLiteral("resolution_colors_tradeoff"));
    data.dmOrientation = get_int(pcxData, QStringLiteral("dmOrientation"));
    data.custom.clear();
    const QDomElement custom = pcxData.elementsByTagName(QStringLiteral("custom")).item(0).toElement();
    for (QDomNode child = custom.firstChild(); !child.isNull(); child = child.nextSibling())
    {
        // Comments and stray text between the elements convert to a null element and are passed
        // over. When a tag occurs twice, the later text replaces the earlier one.
        const QDomElement entry = child.toElement();
        if (!entry.isNull() && !entry.tagName().isEmpty())
            data.custom[CKvString(entry.tagName())] = CKvString(entry.text());
    }
    QString ignored;
    data.currentPaper =
        get_MediaInfo(pcxData.elementsByTagName(QStringLiteral("MediaInfo")).item(0).toElement(), ignored);
    // The paper source travels as a custom entry, not as an element of its own, so it can be read
    // only after the map is filled. Without it the source already in the properties stays.
    const CKvString source = data.get(L"dmDefaultSource");
    if (!source.isEmpty())
        properties->setDefaultSource(source.toQString().toInt(nullptr, 10));

    // With no papers from either source, the plotter is created and loaded so that it can supply
    // its own list; if that is still empty, the current paper of the file becomes the sole entry,
    // keyed by its local name because the selection below looks it up by that name.
    if (config->GetMedias().isEmpty())
    {
        plotter->pcxImportStatus().addInfo(
            CKvPlotterBase::PCXImportStatus::Error::kPaperNotFound,
            QCoreApplication::translate("CKvPlotterPCX", "Could not find paper, using default"));
        plotter->PlotterCreate();
        plotter->LoadPlotter();
        if (config->GetMedias().isEmpty() && data.currentPaper.filled)
        {
            plotter->pcxImportStatus().addInfo(
                CKvPlotterBase::PCXImportStatus::Error::kPaperNotFound,
                QCoreApplication::translate("CKvPlotterPCX",
                                            "Could not find default paper, using retrieved current paper"));
            MediaList single;
            single.append(MediaEntry(data.currentPaper.localName, data.currentPaper));
            config->SetMedias(single);
        }
    }
    if (!config->GetMedias().isEmpty() && data.currentPaper.filled)
        config->setCurrentMediaViaCanonicalName(data.currentPaper.localName);

    if (plotter->isPDF() && data.custom.find(L"vector_quality") == data.custom.end())
    {
        // A PDF device file without vector_quality gets the built-in property map. The font entry
        // is set after that call so that the file's truetype_as_text decides it: true gives "1",
        // false "0".
        CKvPlotterPDF::getBuildInPdfPropertyMap(data.custom, false);
        data.custom[L"capture_dwg_fonts"] = data.truetype_as_text ? L"1" : L"0";
    }
    return plotter;
}
} // namespace pc3_implementation

// --- the record's elements ----------------------------------------------------------------------

using pc3_implementation::bool2String;
using pc3_implementation::double2String;
using pc3_implementation::xmlify;

CKvString CKvPlotterBase::MediaInfo2Xml(const MediaInfo& paper, const CKvString& canonicalName)
{
    QString out = QStringLiteral("<MediaInfo>\n");
    out += QLatin1String("<canonicalName>") + xmlify(canonicalName.toQString()) +
           QLatin1String("</canonicalName>\n");
    out += QLatin1String("<localMediaName>") + xmlify(paper.localName.toQString()) +
           QLatin1String("</localMediaName>\n");
    out += QLatin1String("<pageSize><x>") + double2String(paper.size.x) + QLatin1String("</x><y>") +
           double2String(paper.size.y) + QLatin1String("</y></pageSize>\n");
    // Top and bottom are crossed here as in get_MediaInfo: a bottom margin of 5 and a top margin
    // of 10 are written as top 5 and bottom 10, and the reader crosses them back. Changing one
    // side alone would swap the margins on every load.
    out += QLatin1String("<printableArea><left>") + double2String(paper.margins.left) +
           QLatin1String("</left><top>") + double2String(paper.margins.bottom) +
           QLatin1String("</top><right>") + double2String(paper.margins.right) +
           QLatin1String("</right><bottom>") + double2String(paper.margins.top) +
           QLatin1String("</bottom></printableArea>\n");
    out += QLatin1String("<units>") + pc3_implementation::PlotPaperUnits2String(paper.units) +
           QLatin1String("</units>\n");
    out += QLatin1String("<paperNumber>") + QString::number(paper.paperNumber) +
           QLatin1String("</paperNumber>\n");
    out += QLatin1String("<custom>") + bool2String(paper.custom) + QLatin1String("</custom>\n");
    out += QLatin1String("<show>") + bool2String(paper.show) + QLatin1String("</show>\n");
    out += QLatin1String("</MediaInfo>\n");
    return out;
}

CKvString CKvPlotterBase::PCXData::customToXml() const
{
    QString out = QStringLiteral("<custom>\n");
    for (const auto& entry : custom)
    {
        // A key that cannot stand as an element name would break the file: it is left out.
        const QString key = entry.first.toQString();
        if (!pc3_implementation::isXmlName(key))
            continue;
        out += QLatin1Char('<') + key + QLatin1Char('>') + xmlify(entry.second.toQString()) +
               QLatin1String("</") + key + QLatin1String(">\n");
    }
    out += QLatin1String("</custom>\n");
    return out;
}

CKvString CKvPlotterBase::PCXData::currentPaperToXml() const
{
    // The local name is written as the canonical name too. populate_from_pcx discards the latter
    // for the current paper and selects by the local name.
    return MediaInfo2Xml(currentPaper, currentPaper.localName);
}

CKvString CKvPlotterBase::PCXData::toXml() const
{
    // The fixed settings must stand before the custom block, since the readers take the first
    // matching tag: a custom entry named raster_hint then comes later in the text and does not
    // hide the real one.
    QString out = QStringLiteral("<PCXData>\n");
    out += QLatin1String("<truetype_as_text>") + bool2String(truetype_as_text) +
           QLatin1String("</truetype_as_text>\n");
    out += QLatin1String("<raster_hint>") + QString::number(raster_hint) + QLatin1String("</raster_hint>\n");
    out += QLatin1String("<ole_hint>") + QString::number(ole_hint) + QLatin1String("</ole_hint>\n");
    out += QLatin1String("<resolution_colors_tradeoff>") + QString::number(resolution_colors_tradeoff) +
           QLatin1String("</resolution_colors_tradeoff>\n");
    out += QLatin1String("<dmOrientation>") + QString::number(dmOrientation) +
           QLatin1String("</dmOrientation>\n");
    out += customToXml().toQString();
    out += currentPaperToXml().toQString();
    out += QLatin1String("</PCXData>\n");
    return out;
}

CKvString CKvPlotterBase::PCXData::get(const CKvString& key) const
{
    const auto found = custom.find(key);
    return found == custom.end() ? CKvString() : found->second;
}
