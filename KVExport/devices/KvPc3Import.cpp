// Plotters made from plotter configurations of other CAD programs.
#include "KvPc3Import.h"

#include "KvPc3Reader.h"
#include "KvPcxFormat.h"
#include "KvPlCustomProperties.h"
#include "KvPlPlotConfigImp.h"
#include "KvPlotterBase.h"
#include "KvPlotterPCX.h"
#include "KvPrintConfigFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QHash>

#include <cmath>

using pc3_implementation::get;
using pc3_implementation::get_element;

namespace
{
const QString kName = QStringLiteral("name");

// A missing group gives a null element, whose child list is empty, so lookups can be chained
// (media / size / media_description) without a check at each step; they end in default values.
QDomNodeList groupNodes(const QDomNodeList& nodes, const char* group)
{
    return get_element(nodes, kName, QLatin1String(group)).childNodes();
}

// A missing entry, or one without a value, reads as an empty string, which callers test to choose
// a fallback. A leading quote without a closing one is dropped by get.
QString text(const QDomNodeList& nodes, const char* key)
{
    return get(nodes, kName, QLatin1String(key), QString());
}

// The default has to be 0.0: its type picks the overload of get, and a plain 0 would take the int
// one, which reads "8.5" as 0. The double overload also accepts trailing text, so "210.5mm" gives
// 210.5.
double number(const QDomNodeList& nodes, const char* key)
{
    return get(nodes, kName, QLatin1String(key), 0.0);
}

// The default stands in only for a missing entry. An entry that is present but not a whole number
// gives 0, so "2.5" reads as 0 whatever the default.
int integer(const QDomNodeList& nodes, const char* key, int defaultValue)
{
    return get(nodes, kName, QLatin1String(key), defaultValue);
}

// The paper that was current in the file, from media / size.
MediaInfo currentPaperOf(const QDomNodeList& media)
{
    // The paper's sizes sit one level deeper than its printable bounds: the former in
    // media_bounds, the latter directly in media_description.
    const QDomNodeList size = groupNodes(media, "size");
    const QDomNodeList description = groupNodes(size, "media_description");
    const QDomNodeList bounds = groupNodes(description, "media_bounds");
    MediaInfo paper;
    paper.localName = text(size, "name");
    const double width = number(bounds, "urx");
    const double height = number(bounds, "ury");
    paper.size.set(width, height);
    paper.paperNumber = -1;
    paper.custom = false;
    paper.show = true;
    // A name alone is enough, even with a zero size. The flag decides later whether this paper is
    // merged into the plotter's list and made current.
    paper.filled = (width > 0 && height > 0) || !paper.localName.isEmpty();
    if (paper.filled)
    {
        // Printable bounds are coordinates, margins are distances from the edges, so the upper
        // bounds are subtracted from the size: height 297 with ury 291 gives bottom 6, while lly
        // goes to top unchanged. The absolute value keeps a margin positive when the bounds exceed
        // the paper.
        paper.margins.left = number(description, "printable_bounds_llx");
        paper.margins.bottom = std::fabs(height - number(description, "printable_bounds_ury"));
        paper.margins.right = std::fabs(width - number(description, "printable_bounds_urx"));
        paper.margins.top = number(description, "printable_bounds_lly");
        // No unit is read here, so the width alone suggests one: 8.5 gives inches, 210
        // millimetres, 1600 pixels. The limits themselves fall to the lower class, so 50 is still
        // inches.
        paper.units = width > 1200 ? 2 : width > 50 ? 1 : 0;
    }
    return paper;
}

// The file-name part of a path written on any system.
QString fileNamePart(const QString& path)
{
    // The later of the two separators wins, which also handles mixed paths. With neither present
    // both searches give -1, and mid(0) returns the whole text.
    const int slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(slash + 1);
}

// The papers of the side file, numbered across its groups; hidden papers are not shown.
MediaList readSideFile(const QString& path, const QString& codec)
{
    MediaList papers;
    const QString xml = pc3_implementation::pc3_to_xml(QFileInfo(path), codec);
    QDomDocument document(QStringLiteral("PMP"));
    // An unreadable side file gives an empty list, which the caller does not merge.
    if (xml.isEmpty() || !document.setContent(xml))
        return papers;
    const QDomNodeList groups = document.documentElement().childNodes();
    // The order of the groups fixes the order of the papers and so their numbers. A group that is
    // absent adds nothing.
    for (const char* group : {"mod", "del", "udm", "hidden"})
    {
        MediaList part = read_from_media(groupNodes(groups, group));
        if (std::string(group) == "hidden")
            for (MediaEntry& entry : part)
                entry.second.show = false;
        papers.append(part);
    }
    // Numbering waits until the groups are joined, because read_from_media leaves -1 in each
    // paper; afterwards a paper's number equals its index in this list.
    for (MediaList::size_type i = 0; i < papers.size(); ++i)
        papers[i].second.paperNumber = static_cast<int>(i);
    return papers;
}
} // namespace

namespace pc3
{
OdDbPlotSettingsValidator2PE::StdConfigs String2PlotSettingsStdConfigs(const QString& modelName)
{
    if (modelName == QLatin1String("System"))
        return OdDbPlotSettingsValidator2PE::kSystemPrinter;
    if (modelName == QLatin1String("DWF6_ePlot_for_plotting"))
        return OdDbPlotSettingsValidator2PE::kDWFxePlot;
    if (modelName == QLatin1String("jfif"))
        return OdDbPlotSettingsValidator2PE::kJPG;
    if (modelName == QLatin1String("png"))
        return OdDbPlotSettingsValidator2PE::kPNG;
    if (modelName == QLatin1String("pdf"))
        return OdDbPlotSettingsValidator2PE::kPDF;
    // Not a failure: populate_from_pc3 still makes a plotter for this value, as a file device.
    // Only "System" leads to a system printer.
    return OdDbPlotSettingsValidator2PE::kNoneDevice;
}
} // namespace pc3

// Works in stages whose order matters: the plotter is made and named, then the paper list is
// gathered from the side file and the current paper, then the custom settings are read. Choosing
// the current paper comes after the last change to the list. Problems on the way are recorded in
// the status and do not stop the import.
CKvPlotterBase* populate_from_pc3(const QDomElement& root, const QFileInfo& file, const QString& codec)
{
    typedef CKvPlotterBase::PCXImportStatus::Error Error;
    const QDomNodeList groups = root.childNodes();
    const QDomNodeList meta = groupNodes(groups, "meta");

    QString deviceName = text(meta, "win_device_name");
    if (deviceName.isEmpty())
        deviceName = text(meta, "localized_model_name");
    const OdDbPlotSettingsValidator2PE::StdConfigs configType =
        pc3::String2PlotSettingsStdConfigs(text(meta, "canonical_model_name"));
    const bool systemPrinter = configType == OdDbPlotSettingsValidator2PE::kSystemPrinter;
    CKvPlotterBase* plotter =
        pc3_implementation::fabricate_plotter(configType, systemPrinter ? kKvSystemPrinter : kKvFileDevice,
                                              deviceName, CKvPlotterBase::PCXImportStatus::kPC3File);
    CKvPlPlotConfigImp* config = plotter->GetPlotConfigImp();
    CKvPlCustomProperties* properties = config->GetCustomProperties();
    CKvPlotterBase::PCXData& data = plotter->pcxData();
    CKvPlotterBase::PCXImportStatus& status = plotter->pcxImportStatus();
    // A file device is set up before the file's values are written, so that the setters below act
    // on a loaded plotter. A system printer skips this and reaches the same two calls only in the
    // fallback for an empty paper list.
    if (!systemPrinter)
    {
        plotter->PlotterCreate();
        plotter->LoadPlotter();
    }

    plotter->GetInfo()->setUniqueName(file.fileName());
    data.filePath = file.absoluteFilePath();
    // True only when the entry is absent or says "true" in any letter case; other text counts as
    // false.
    data.truetype_as_text = get(meta, kName, QStringLiteral("truetype_as_text"), true);
    if (systemPrinter)
    {
        const bool fileOnly = get(meta, kName, QStringLiteral("file_only"), false);
        config->SetPlotToFileCapability(fileOnly ? CKvPlPlotConfig::kMustPlotToFile
                                                 : CKvPlPlotConfig::kPlotToFileAllowed);
        config->SetDriverName(text(meta, "win_driver_name"));
        config->SetLocationName(text(meta, "friendly_net_name"));
        config->SetPortName(CKvString());
        config->SetServerName(CKvString());
    }
    config->SetTagLine(text(meta, "driver_tag_line"));
    config->SetComment(text(meta, "config_description"));

    const QDomNodeList media = groupNodes(groups, "media");
    properties->setDuplex(integer(media, "duplexing_mode", 1));
    properties->setCopies(integer(media, "number_of_copies", 1));
    data.dmOrientation = integer(media, "dm_orientation", 1);
    data.currentPaper = currentPaperOf(media);

    QString sideFile = text(meta, "user_defined_model_pathname");
    // On Japanese systems the yen sign takes the place of the backslash, so it separates folders
    // here. Real backslashes stay and are handled by fileNamePart.
    sideFile.replace(QChar(0x00A5), QLatin1Char('/'));
    if (!sideFile.isEmpty())
    {
        // A path of another system does not resolve here: the file of that name beside the
        // configuration is tried next, whichever separator the path was written with.
        const QString alternative = QStringLiteral("%1/%2").arg(file.absolutePath(), fileNamePart(sideFile));
        QString found;
        // The stated path goes first; a relative one resolves against the process's current
        // directory. The isFile test also rejects a folder, which is what the alternative names
        // when the stated path ends in a separator.
        if (QFileInfo(sideFile).isFile())
            found = QFileInfo(sideFile).absoluteFilePath();
        else if (QFileInfo(alternative).isFile())
            found = alternative;
        if (found.isEmpty())
        {
            status.addWarning(Error::kPMPFileMissing,
                              QCoreApplication::translate("CKvPlotterPCX",
                                                          "Could not find PMP file expected at:\n%1\nor:\n%2")
                                  .arg(sideFile, alternative));
        }
        else
        {
            MediaList papers = readSideFile(found, codec);
            // Replaces the flag that read_from_media set to false: side-file papers count as
            // user-defined on file devices, but not on a system printer.
            const bool custom = plotter->GetInfo()->deviceType() != kKvSystemPrinter;
            for (MediaEntry& entry : papers)
                entry.second.custom = custom;
            if (!papers.isEmpty())
                config->MergeMedias(papers);
        }
    }
    // The paper's local name serves as its canonical name too. The selection near the end looks it
    // up by that same name, so the two must stay equal.
    if (data.currentPaper.filled)
    {
        MediaList current;
        current.append(MediaEntry(data.currentPaper.localName, data.currentPaper));
        config->MergeMedias(current);
    }

    const QDomNodeList resolution = groupNodes(groups, "res_color_mem");
    data.raster_hint = integer(resolution, "ism_max", 6);
    data.ole_hint = integer(resolution, "ole_max", 6);
    data.resolution_colors_tradeoff = integer(resolution, "preference", 50);

    // The entries "0", "1", ... up to the number of children; the first child of a name counts.
    const QDomNodeList custom = groupNodes(groups, "custom");
    // Indexing the children by name first spares a scan of the whole list for each number below.
    QHash<QString, QDomElement> entries;
    for (int i = 0; i < custom.count(); ++i)
    {
        const QDomElement child = custom.item(i).toElement();
        if (!child.isNull() && !entries.contains(child.attribute(kName)))
            entries.insert(child.attribute(kName), child);
    }
    std::map<CKvString, CKvString> settings;
    // A gap in the numbers yields an element without children, hence an empty name, and is skipped
    // without ending the loop. With three children named "0", "2" and "5", the first two are read
    // and "5" is beyond the range.
    for (int i = 0; i < custom.count(); ++i)
    {
        const QDomNodeList entry = entries.value(QString::number(i)).childNodes();
        const QString name = text(entry, "name");
        if (name.isEmpty())
            continue;
        // A device file keeps each setting under its name as an element name.
        if (!pc3_implementation::isXmlName(name))
        {
            status.addWarning(Error::kSettingNotStored,
                              QCoreApplication::translate(
                                  "CKvPlotterPCX", "Setting \"%1\" left out: its name is not valid in a "
                                                   "device file")
                                  .arg(name));
            continue;
        }
        // When two entries carry the same setting name, the later number wins, unlike the children
        // above, where the first counts.
        settings[CKvString(name)] = CKvString(text(entry, "value"));
    }
    data.custom = settings;
    const CKvString source = data.get(L"dmDefaultSource");
    // An absent or empty setting leaves the plotter's source as it is; text that is not a decimal
    // number sets 0.
    if (!source.isEmpty())
        properties->setDefaultSource(source.toQString().toInt(nullptr, 10));

    // Reached when neither the device setup, the side file nor the current paper supplied an
    // entry. The device's own papers are tried before the paper kept from the file.
    if (config->GetMedias().isEmpty())
    {
        status.addInfo(Error::kPaperNotFound,
                       QCoreApplication::translate("CKvPlotterPCX", "Could not find paper, using default"));
        plotter->PlotterCreate();
        plotter->LoadPlotter();
        if (config->GetMedias().isEmpty() && data.currentPaper.filled)
        {
            status.addInfo(
                Error::kPaperNotFound,
                QCoreApplication::translate("CKvPlotterPCX",
                                            "Could not find default paper, using retrieved current paper"));
            MediaList single;
            single.append(MediaEntry(data.currentPaper.localName, data.currentPaper));
            config->SetMedias(single);
        }
    }
    // Has to follow the last change to the paper list, since it selects from that list by name.
    if (data.currentPaper.filled)
        config->setCurrentMediaViaCanonicalName(data.currentPaper.localName);
    // Checks the whole source document, not just the settings kept above, and only adds a warning.
    if (!KvPrintConfigFiles::isStorable(root.ownerDocument()))
        status.addWarning(Error::kSettingNotStored,
                          QCoreApplication::translate("CKvPlotterPCX",
                                                      "Characters that a device file cannot hold (control "
                                                      "characters) were left out"));
    return plotter;
}
