// The platform's paper lists over CUPS: a queue's media (PWG names, sizes and margins), a fixed
// table of generic papers, the user's custom papers in the host profile, and paper selection on
// a printer object through its page layout.
#include "KvSystemMacPrinter.h"

#include "KvMediaInfo.h"
#include "KvPlPlotConfig.h"
#include "KvPlPlotConfigMgrImp.h"
#include "KvPlotterBase.h"
#include "KvQPrinter.h"
#include "KvSystemPrinter.h"

#include "KvProfile.h"
#include "KvSystemServices.h"

#include <QDesktopServices>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QUrl>
#include <QVariantMap>

#include <cups/cups.h>

#include <vector>

namespace
{
// The host-profile key of the user's custom papers: one entry per paper under its key.
const wchar_t* const kCustomPapersKey = L"print_system/custom_papers";
// Marks a custom paper's canonical name: the profile key Plan is listed as Custom.Plan, and
// customKey() takes the prefix off again.
const char* const kCustomPrefix = "Custom.";
// Millimetres per inch as the custom papers store it (single precision, widened).
const double kCustomMmPerInch = static_cast<double>(25.4f);

// One sheet as the queue reports it, in CUPS units: an A4 sheet is 21000 by 29700. The position in
// the vector is the paper index that setPaper() takes.
struct QueuePaper
{
    CKvString id;
    CKvString name;
    double width, length;            // hundredths of millimetres
    double left, top, right, bottom; // hundredths of millimetres
};

// The destination whose queue name, else whose "printer-info" text, equals the name ignoring case.
cups_dest_t* findDestIgnoringCase(cups_dest_t* dests, int count, const QString& name)
{
    // Queue names are tried over the whole list before descriptions, so a queue named Office wins
    // over an earlier one that is merely described as Office. Saved instances of a queue are
    // skipped, leaving the queue itself.
    for (int i = 0; i < count; ++i)
        if (!dests[i].instance && QString::fromUtf8(dests[i].name).compare(name, Qt::CaseInsensitive) == 0)
            return &dests[i];
    for (int i = 0; i < count; ++i)
    {
        const char* info = cupsGetOption("printer-info", dests[i].num_options, dests[i].options);
        if (!dests[i].instance && info && QString::fromUtf8(info).compare(name, Qt::CaseInsensitive) == 0)
            return &dests[i];
    }
    return nullptr;
}

// The media of the queue of that name; false when CUPS does not list the queue.
bool queuePapers(const QString& printerName, std::vector<QueuePaper>& papers)
{
    // The list is owned here and dest points into it, so it is freed once at the end, and
    // afterwards dest is only compared with null.
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests(&dests);
    cups_dest_t* dest = findDestIgnoringCase(dests, count, printerName);
    if (dest)
    {
        // Without destination info the papers stay empty, yet the result is true, because the
        // queue itself was found.
        if (cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest))
        {
            const int sizes = cupsGetDestMediaCount(CUPS_HTTP_DEFAULT, dest, info, 0);
            for (int i = 0; i < sizes; ++i)
            {
                cups_size_t size;
                // A size that cannot be read leaves no gap: if index 3 fails, index 4 becomes the
                // fourth entry in the vector.
                if (!cupsGetDestMediaByIndex(CUPS_HTTP_DEFAULT, dest, info, i, 0, &size))
                    continue;
                // The localized text belongs to info, so it is copied into the paper before
                // cupsFreeDestInfo(). When there is none, the media name stands in.
                const char* local = cupsLocalizeDestMedia(CUPS_HTTP_DEFAULT, dest, info, 0, &size);
                QueuePaper paper;
                paper.id = CKvString(QString::fromUtf8(size.media));
                paper.name = CKvString(QString::fromUtf8(local ? local : size.media));
                paper.width = size.width;
                paper.length = size.length;
                paper.left = size.left;
                paper.top = size.top;
                paper.right = size.right;
                paper.bottom = size.bottom;
                papers.push_back(paper);
            }
            cupsFreeDestInfo(info);
        }
    }
    cupsFreeDests(count, dests);
    return dest != nullptr;
}

// Tidies the display name. The prefix goes first, so the comparisons see the bare name: DIN A4
// becomes A4, and Comm10 becomes 10 Envelope.
QString fixedLocalName(QString name)
{
    if (name.startsWith(QLatin1String("DIN ")))
        name.remove(0, 4);
    if (name == QLatin1String("Comm10"))
        return QStringLiteral("10 Envelope");
    if (name == QLatin1String("OthEnv"))
        return QStringLiteral("Other Envelope");
    return name;
}

bool metricLocale()
{
    return QLocale::system().measurementSystem() == QLocale::MetricSystem;
}

// The custom papers in the host profile: one sub-group per paper under kCustomPapersKey,
// named after the paper's key, with its values typed (sizes in points).
const char* const kCustomPaperTexts[] = {"printer", "name", "id"};
const char* const kCustomPaperReals[] = {"width", "height", "left", "top", "right", "bottom"};

CKvString customPaperKey(const QString& paper, const char* value)
{
    return CKvString(kCustomPapersKey) + CKvString(L"/") + CKvProfile::escapeName(CKvString(paper)) +
           CKvString(L"/") + CKvString(value);
}

// Reads the whole group into a map from paper key to a map of values. Values missing from the
// profile become false, an empty text or 0.0, so readers need not test for them; without a profile
// the map is empty. QVariantMap sorts by key, and setPaper() counts custom papers in that order.
QVariantMap customPapers()
{
    QVariantMap papers;
    CKvSystemServices* services = GetKvSystemServices();
    CKvProfile* profile = services ? services->profile() : nullptr;
    if (!profile)
        return papers;
    for (const CKvString& escaped : profile->subGroups(CKvString(kCustomPapersKey)))
    {
        // Unescaped because customPaperKey() escapes the key itself; passing the escaped form
        // would escape it twice.
        const QString key = CKvProfile::unescapeName(escaped).toQString();
        QVariantMap paper;
        OdResBufPtr custom = profile->getValue(customPaperKey(key, "custom"), CKvProfile::kSelectInteger);
        paper.insert(QStringLiteral("custom"), !custom.isNull() && custom->getInt32() != 0);
        for (const char* name : kCustomPaperTexts)
        {
            OdResBufPtr value = profile->getValue(customPaperKey(key, name), CKvProfile::kSelectString);
            paper.insert(QLatin1String(name), value.isNull() ? QString() : CKvString(value->getString()).toQString());
        }
        for (const char* name : kCustomPaperReals)
        {
            OdResBufPtr value = profile->getValue(customPaperKey(key, name), CKvProfile::kSelectReal);
            paper.insert(QLatin1String(name), value.isNull() ? 0.0 : value->getDouble());
        }
        papers.insert(key, paper);
    }
    return papers;
}

// Replaces the whole group with the given papers, clearing it first so that a deleted paper's
// values do not linger. Callers must start from customPapers(), change that map and pass it back,
// since a paper left out of it is gone from the profile.
void setCustomPapers(const QVariantMap& papers)
{
    CKvSystemServices* services = GetKvSystemServices();
    CKvProfile* profile = services ? services->profile() : nullptr;
    if (!profile)
        return;
    profile->clearGroup(CKvString(kCustomPapersKey));
    for (auto it = papers.constBegin(); it != papers.constEnd(); ++it)
    {
        const QVariantMap paper = it.value().toMap();
        profile->setValue(customPaperKey(it.key(), "custom"),
                          OdResBuf::newRb(CKvProfile::kRtLong,
                                          OdInt32(paper.value(QStringLiteral("custom")).toBool() ? 1 : 0))
                              .get());
        for (const char* name : kCustomPaperTexts)
            profile->setValue(customPaperKey(it.key(), name),
                              OdResBuf::newRb(CKvProfile::kRtString,
                                              CKvString(paper.value(QLatin1String(name)).toString()).toOdString())
                                  .get());
        for (const char* name : kCustomPaperReals)
            profile->setValue(customPaperKey(it.key(), name),
                              OdResBuf::newRb(CKvProfile::kRtReal, paper.value(QLatin1String(name)).toDouble()).get());
    }
}

// Accepts a name with or without the prefix: Custom.Plan and Plan both give the key Plan.
QString customKey(const CKvString& name)
{
    QString key = name.toQString();
    if (key.startsWith(QLatin1String(kCustomPrefix)))
        key.remove(0, static_cast<int>(qstrlen(kCustomPrefix)));
    return key;
}

bool isCustom(const QVariant& value)
{
    const QVariant custom = value.toMap().value(QStringLiteral("custom"));
    return custom.type() == QVariant::Bool && custom.toBool();
}

// The printer object of the configuration manager's current device, when it is a system printer.
CKvQPrinter* currentPrinterObject()
{
    CKvPlPlotConfigManagerImp* manager = GetPlotConfigManager();
    CKvPlotterBase* device = manager ? manager->GetCurrentDevice() : nullptr;
    if (!device || !device->isSystemPrinter())
        return nullptr;
    return static_cast<CKvSystemPrinter*>(device)->getPrinter();
}
} // namespace

// Fills the list from the CUPS queue of that name. An unknown queue leaves the list as the caller
// passed it, while a known one clears it first, even when it has no media.
void CKvSystemMacPrinter::paperSizesForPrinter(const QString& printerName, MediaList& list)
{
    std::vector<QueuePaper> papers;
    if (!queuePapers(printerName, papers))
        return;
    list.clear();
    const bool metric = metricLocale();
    // Hundredths of millimetres to the paper's units.
    const double factor = metric ? 0.01 : 0.01 / 25.4;
    for (size_t i = 0; i < papers.size(); ++i)
    {
        const QueuePaper& paper = papers[i];
        MediaInfo info;
        info.localName = CKvString(fixedLocalName(paper.name.toQString()));
        // A width of 21000 gives 210 mm in a metric locale; elsewhere 21590 gives 21590 * 0.01 /
        // 25.4 = 8.5 inches.
        info.size.set(paper.width * factor, paper.length * factor);
        // First left, second top, third right, fourth bottom.
        info.margins = {paper.left * factor, paper.top * factor, paper.right * factor, paper.bottom * factor};
        info.units = metric ? OdDbPlotSettings::kMillimeters : OdDbPlotSettings::kInches;
        info.filled = true;
        info.paperNumber = static_cast<int>(i);
        info.custom = false;
        info.show = true;
        list.append(MediaEntry(paper.id, info));
    }
}

// Appends the fixed table that CKvPlotterBase supplies, with sizes, margins and units taken over
// unconverted. Unlike paperSizesForPrinter() it does not clear the list, so entries already there
// stay.
void CKvSystemMacPrinter::genericPaperSizes(MediaList& list)
{
    int count = 0;
    const MediaInfoBase* table = CKvPlotterBase::baseMediaTable(count);
    for (int i = 0; i < count; ++i)
    {
        MediaInfo info;
        info.localName = CKvString(QString::fromUtf8(table[i].displayName));
        info.size.set(table[i].width, table[i].height);
        info.margins = {table[i].margins[0], table[i].margins[1], table[i].margins[2], table[i].margins[3]};
        info.units = table[i].units;
        info.filled = true;
        info.paperNumber = i;
        list.append(MediaEntry(CKvString(table[i].canonicalName), info));
    }
}

// Appends the user's papers in millimetres, whatever the locale. The profile holds points, so
// 595.28 points come out as about 210 mm.
void CKvSystemMacPrinter::appendCustomMedia(MediaList& list)
{
    const QVariantMap papers = customPapers();
    const double toMm = kCustomMmPerInch / 72.0;
    for (auto it = papers.constBegin(); it != papers.constEnd(); ++it)
    {
        if (!isCustom(it.value()))
            continue;
        const QVariantMap paper = it.value().toMap();
        MediaInfo info;
        // Numbering goes on from the entries present: behind 12 queue papers the first custom one
        // gets 12.
        info.paperNumber = static_cast<int>(list.size());
        info.localName = CKvString(paper.value(QStringLiteral("name")).toString());
        info.filled = info.custom = info.show = true;
        info.size.set(paper.value(QStringLiteral("width")).toDouble() * toMm,
                      paper.value(QStringLiteral("height")).toDouble() * toMm);
        info.margins = {paper.value(QStringLiteral("left")).toDouble() * toMm,
                        paper.value(QStringLiteral("top")).toDouble() * toMm,
                        paper.value(QStringLiteral("right")).toDouble() * toMm,
                        paper.value(QStringLiteral("bottom")).toDouble() * toMm};
        info.units = OdDbPlotSettings::kMillimeters;
        list.append(MediaEntry(CKvString(QLatin1String(kCustomPrefix) + it.key()), info));
    }
}

// Adds a custom paper, or replaces the one with the same key. The sizes are converted as
// millimetres without a look at media.units, so the caller must supply millimetres.
void CKvSystemMacPrinter::setCustomMedia(CKvString name, MediaInfo& media)
{
    const QString key = customKey(name);
    if (key.isEmpty())
        return;
    // Uses the same constant as appendCustomMedia(), so the two conversions cancel out when a
    // stored size is listed again: 210 mm is kept as about 595.28 points.
    const double toPoints = 72.0 / kCustomMmPerInch;
    QVariantMap paper;
    paper.insert(QStringLiteral("custom"), true);
    paper.insert(QStringLiteral("printer"), QString());
    paper.insert(QStringLiteral("name"), media.localName.toQString());
    paper.insert(QStringLiteral("id"), key);
    paper.insert(QStringLiteral("width"), media.size.x * toPoints);
    paper.insert(QStringLiteral("height"), media.size.y * toPoints);
    paper.insert(QStringLiteral("left"), media.margins.left * toPoints);
    paper.insert(QStringLiteral("top"), media.margins.bottom * toPoints);
    paper.insert(QStringLiteral("right"), media.margins.right * toPoints);
    paper.insert(QStringLiteral("bottom"), media.margins.top * toPoints);
    QVariantMap papers = customPapers();
    papers.insert(key, paper);
    setCustomPapers(papers);
}

void CKvSystemMacPrinter::deleteCustomMedia(CKvString name)
{
    QVariantMap papers = customPapers();
    // remove() returns how many entries went, so an unknown name does not cause the profile to be
    // rewritten.
    if (papers.remove(customKey(name)))
        setCustomPapers(papers);
}

// Applies a paper to the current device's printer. Indexes count the queue's papers first and then
// the custom ones: with 12 queue papers, 14 means the third custom key. A negative index, no
// current system printer, an unlisted queue or an index past the end leaves the printer as it was.
void CKvSystemMacPrinter::setPaper(QPrinter::Orientation orientation, int paperIndex)
{
    if (paperIndex < 0)
        return;
    CKvQPrinter* printer = currentPrinterObject();
    if (!printer)
        return;
    std::vector<QueuePaper> papers;
    if (!queuePapers(printer->printerName(), papers))
        return;
    QSizeF size;
    QMarginsF margins; // points
    const double hundredthsToPoints = 72.0 / 2540.0;
    if (paperIndex < static_cast<int>(papers.size()))
    {
        const QueuePaper& paper = papers[static_cast<size_t>(paperIndex)];
        size = QSizeF(paper.width, paper.length) * hundredthsToPoints;
        margins = QMarginsF(paper.left, paper.top, paper.right, paper.bottom) * hundredthsToPoints;
    }
    else
    {
        // Every key counts in the index, also one that is not a custom paper.
        const QVariantMap custom = customPapers();
        const int k = paperIndex - static_cast<int>(papers.size());
        if (k >= custom.size())
            return;
        const QVariant value = (custom.constBegin() + k).value();
        if (!isCustom(value))
            return;
        const QVariantMap paper = value.toMap();
        // No factor here: the profile already holds points.
        size = QSizeF(paper.value(QStringLiteral("width")).toDouble(),
                      paper.value(QStringLiteral("height")).toDouble());
        margins = QMarginsF(paper.value(QStringLiteral("left")).toDouble(),
                            paper.value(QStringLiteral("top")).toDouble(),
                            paper.value(QStringLiteral("right")).toDouble(),
                            paper.value(QStringLiteral("bottom")).toDouble());
    }
    // A paper whose sizes were missing from the profile arrives as 0 by 0 and stops here.
    if (size.isEmpty())
        return;
    const QPageLayout::Orientation pageOrientation =
        orientation != QPrinter::Portrait ? QPageLayout::Landscape : QPageLayout::Portrait;
    QPageLayout layout(QPageSize(size, QPageSize::Point, QString(), QPageSize::FuzzyMatch), pageOrientation,
                       QMarginsF(), QPageLayout::Point);
    // Full page mode is set before the margins because QPageLayout then takes them without
    // checking them against its limits. It also makes the paintable area the whole sheet.
    layout.setMode(QPageLayout::FullPageMode);
    layout.setMargins(margins);
    printer->setPageLayout(layout);
    printer->setPageOrientation(pageOrientation);
}

// Turns the name into its position in the configuration's media list and hands that to the
// overload above. It does nothing unless the current configuration is a system printer.
void CKvSystemMacPrinter::setPaper(QPrinter::Orientation orientation, CKvString canonicalName)
{
    CKvPlPlotConfigManagerImp* manager = GetPlotConfigManager();
    CKvPlPlotConfig* config = manager ? manager->getCurrentConfig() : nullptr;
    if (!config || config->deviceType() != kKvSystemPrinter)
        return;
    config->refreshMediaNameList();
    std::vector<CKvString> names;
    config->getCanonicalMediaNameList(names);
    // Stays -1 when no name matches, which the overload ignores; with duplicates the first one
    // counts.
    int index = -1;
    for (size_t i = 0; i < names.size() && index < 0; ++i)
        if (names[i] == canonicalName)
            index = static_cast<int>(i);
    setPaper(orientation, index);
}

void CKvSystemMacPrinter::updateMacPrintEngine(void*, CKvQPrinter*) {}

// Gives the CUPS queue name for the printer, or an empty text when the printer is null, unnamed or
// not listed. The name is copied before the list that holds it is freed.
QString CKvSystemMacPrinter::GetPrinterID(QPrinter* printer)
{
    if (!printer)
        return QString();
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests(&dests);
    QString id;
    const QByteArray name = printer->printerName().toUtf8();
    if (!name.isEmpty())
        if (cups_dest_t* dest = cupsGetDest(name.constData(), nullptr, count, dests))
            id = QString::fromUtf8(dest->name);
    cupsFreeDests(count, dests);
    return id;
}

// Counts whatever CUPS lists, saved instances included. The list is fetched just for its length
// but still has to be freed.
bool CKvSystemMacPrinter::hasRealPrinter()
{
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests(&dests);
    cupsFreeDests(count, dests);
    return count > 0;
}

// Opens the file with the desktop's default application. fromLocalFile() builds a proper file URL,
// so characters with a meaning in URLs, such as #, stay part of the name.
void CKvSystemMacPrinter::openFileInPreview(CKvString path)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(path.toQString()));
}
