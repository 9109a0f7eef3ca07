/*
 * Drives one print queue of the operating system as a plot device. A job starts with Prepare and
 * the Adjust calls, which set up one shared printer object, made on first demand by getPrinter.
 * BeginDocument then runs Print, which draws the job into a temporary file and afterwards renames
 * it to the output file or hands it to CUPS. Print drops the printer object when it ends, so
 * whatever was adjusted holds for one job and has to be set again for the next. The Adjust calls
 * and the media queries change the same object and therefore take the media lock.
 */
#include "KvSystemPrinter.h"

#include "KvCUPSSupport.h"
#include "KvCUPSTool.h"
#include "KvDlgPrinterProperties.h"
#include "KvPlCustomProperties.h"
#include "KvPlCustomPropertiesDialogSystem.h"
#include "KvPlPlotConfig.h"
#include "KvPlPlotConfigImp.h"
#include "KvPlPlotConfigMgrImp.h"
#include "KvPrinterBitmapDevice.h"
#include "KvQPrinter.h"

#include "KvDevicePlotFlagSetter.h"
#include "EdCancel.h"
#include "KvGDIContext.h"
#include "KvSystemMacPrinter.h"
#include "KvSystemServices.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

#include <cups/cups.h>
#include <cups/ppd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>

namespace
{
// Whether the queue's PPD offers more than one input slot.
bool queueOffersPaperSources(const QString& queue)
{
    // Without CUPS the answer is no, which makes AdjustPaperSource fall back to the automatic
    // source.
    if (!KvCups::QCUPSSupport::isAvailable())
        return false;
    KvCups::QCUPSSupport cups;
    if (!CKvDlgPrinterProperties::getCupsPrinter(CKvString(queue), cups))
        return false;
    // A PPD with a single slot leaves nothing to choose, so it counts the same as a PPD with no
    // InputSlot option at all.
    const ppd_option_s* inputSlots = cups.ppdOption("InputSlot");
    return inputSlots && inputSlots->num_choices > 1;
}

// Units other than inches and millimetres become points. Pixels do not get this far:
// GetMediaBounds deals with them first and returns. The mapping has to agree with the page size
// units chosen there, or a paper's size and its margins would be measured in different units.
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

// The lock order rests on the order in which the class declares its members, not on this list:
// m_manager is declared first, so it is locked first and released last. Swapping the two
// declarations would silently reverse the order.
CKvSystemPrinter::MediaLock::MediaLock(const CKvSystemPrinter& printer)
    : m_manager(GetPlotConfigManager() ? std::optional<CKvMutex::Locker>(GetPlotConfigManager()->lockScoped())
                                       : std::nullopt),
      m_media(printer.lockScoped())
{
}

CKvSystemPrinter::CKvSystemPrinter() : m_fileFlag(false) {}

CKvSystemPrinter::CKvSystemPrinter(const CKvString& name, KvDeviceType type, bool fileFlag,
                                   PCXImportStatus::Source source)
    : CKvPlotterBase(name, type), m_fileFlag(fileFlag)
{
    // Set before ReInitialize, which already reads the queue's description from CUPS. Inside a
    // constructor that virtual call runs this class's version, even when a derived object is being
    // built.
    pcxImportStatus().source = source;
    ReInitialize();
}

CKvSystemPrinter::~CKvSystemPrinter() = default;

// Taken by getPrinter directly after the printer object is made, before anything adjusts it, so
// that Reset has an unadjusted state to go back to.
void CKvSystemPrinter::Settings::save(QPrinter& printer)
{
    collateCopies = printer.collateCopies();
    colorMode = printer.colorMode();
    numCopies = printer.copyCount();
    docName = printer.docName();
    duplex = printer.duplex();
    pageLayout = printer.pageLayout();
    pageOrder = printer.pageOrder();
    orientation = printer.pageLayout().orientation();
    paperSource = printer.paperSource();
    printRange = printer.printRange();
    resolution = printer.resolution();
}

void CKvSystemPrinter::Settings::apply(QPrinter& printer) const
{
    printer.setCollateCopies(collateCopies);
    printer.setColorMode(colorMode);
    printer.setCopyCount(numCopies);
    printer.setDocName(docName);
    printer.setDuplex(duplex);
    // The layout carries an orientation of its own. It agrees with the one set two lines below,
    // because save reads both from the same layout.
    printer.setPageLayout(pageLayout);
    printer.setPageOrder(pageOrder);
    printer.setPageOrientation(orientation);
    printer.setPaperSource(paperSource);
    printer.setPrintRange(printRange);
    // Zero is the initial value and means that no resolution was saved; the printer then keeps the
    // one it has.
    if (resolution > 0)
        printer.setResolution(resolution);
}

// Shared by the constructor and ChangeDriver. Dropping the printer object makes the next
// getPrinter build one from the current printer info and take a new snapshot of its settings.
// Pointers obtained from getPrinter earlier are invalid after this.
void CKvSystemPrinter::ReInitialize()
{
    CKvPlPlotConfigImp* config = GetPlotConfigImp();
    config->SetPlotToFileCapability(CKvPlPlotConfig::kPlotToFileAllowed);
    SetDescriptionFields(config);
    setCustomPropertiesDialog(new CKvPlCustomPropertiesDialogSystem(this));
    m_printer.reset();
}

bool CKvSystemPrinter::ChangeDriver(const CKvString& deviceName)
{
    // The status is cleared first so that the kDriverMissing test at the end judges this change
    // and not an earlier one. The source is written after the reset for the same reason: it
    // belongs to the new state.
    pcxImportStatus().reset();
    pcxImportStatus().source = PCXImportStatus::kDeviceFile;
    // Read before the device name changes and written back after it, so the unique name stays the
    // same whatever setDeviceName does to it.
    const CKvString uniqueName = GetInfo()->uniqueName();
    GetInfo()->setDeviceName(deviceName);
    GetInfo()->setUniqueName(uniqueName);
    ReInitialize();
    return !pcxImportStatus().has(PCXImportStatus::Error::kDriverMissing);
}

void CKvSystemPrinter::SetDescriptionFields(CKvPlPlotConfigImp* config)
{
    // The queue of that name, else the one whose "printer-info" is the name.
    CKvCUPSTool cups;
    // The destination is looked up through the local cups object, so it is used only while that
    // object is alive.
    cups_dest_t* match = cups.getPrinterDest(GetInfo()->deviceName());
    config->SetDriverName(cups.getPrinterModelName(match));
    config->SetLocationName(cups.getPrinterLocation(match));
    config->SetComment(cups.getPrinterInfo(match));
    config->SetTagLine(CKvString());
    // The type steers other methods: only kNoneDevice gets the base paper table in CreateMediaMap,
    // and any other type makes AdjustPaper answer with the printer's own sheet.
    SetConfigType(OdDbPlotSettingsValidator2PE::kSystemPrinter);
}

void CKvSystemPrinter::PlotterCreate()
{
    const QString extension = CKvQPrinter::getNativeFormatExtension();
    // Both %1 marks take the extension: with "pdf" the filter reads "Native output format
    // (*.pdf)&*.pdf&&".
    const QString filter =
        QCoreApplication::translate("CKvSystemPrinter", "Native output format (*.%1)&*.%1&&").arg(extension);
    GetPlotConfigImp()->SetDefaultFileExtension(extension, filter);
    CKvPlotterBase::PlotterCreate();
}

void CKvSystemPrinter::PlotterDestroy() {}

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
    // A missing type is treated like any type other than None: the configuration is left as it is.
    const OdDbPlotSettingsValidator2PE::StdConfigs* type = GetConfigType();
    if (type && *type == OdDbPlotSettingsValidator2PE::kNoneDevice)
        CKvPlotterBase::CreateMediaMap(config);
}

// Takes no lock itself; the Adjust methods, Prepare and GetMediaBounds hold the media lock around
// it. The pointer stays owned by this object and is valid until ReInitialize, deletePrinter or
// Print drops the printer.
CKvQPrinter* CKvSystemPrinter::getPrinter()
{
    if (!m_printer)
    {
        const QPrinterInfo& info = GetInfo()->impl()->getPrinterInfo();
        m_printer.reset(new CKvQPrinter_mac(info, QPrinter::HighResolution));
        m_settings.save(*m_printer);
    }
    return m_printer.get();
}

void CKvSystemPrinter::deletePrinter()
{
    m_printer.reset();
}

int CKvSystemPrinter::CreateSystemPrintersList(QStringList& names)
{
    names = QPrinterInfo::availablePrinterNames();
    return 0;
}

// Does not create a printer object just to reset it, since one made later starts out unadjusted
// anyway.
void CKvSystemPrinter::Reset()
{
    MediaLock lock = lockMediaList();
    CKvPlotterBase::Reset();
    if (m_printer)
        m_settings.apply(*m_printer);
}

// --- plot protocol -------------------------------------------------------------------------------

void CKvSystemPrinter::Prepare(const CKvString& fileName, bool)
{
    // The printer object is shared with the previews of this printer, which adjust it on
    // their own threads under the plotter lock.
    MediaLock lock = lockMediaList();
    CKvQPrinter* printer = getPrinter();
    // The name goes before the format because QPrinter switches to its own PDF output for a name
    // ending in ".pdf". Setting the native format afterwards undoes that; the other order would
    // lose it.
    printer->setOutputFileName(fileName.toQString());
    printer->setOutputFormat(QPrinter::NativeFormat);
}

// The choice is read back when the job goes to the queue: false gives GrayScale here and
// "print-color-mode=monochrome" in jobOptions.
void CKvSystemPrinter::AdjustColor(bool color)
{
    MediaLock lock = lockMediaList();
    getPrinter()->setColorMode(color ? QPrinter::Color : QPrinter::GrayScale);
}

void CKvSystemPrinter::AdjustPaperSource(int source)
{
    // CUPS is asked under the plotter lock, as for the papers.
    MediaLock lock = lockMediaList();
    CKvQPrinter* printer = getPrinter();
    // The range is checked before the cast to the enum. The queue's PPD is asked last, so an
    // unknown or automatic source costs no CUPS query.
    const bool known = source >= QPrinter::OnlyOne && source <= QPrinter::LastPaperSource;
    if (known && source != QPrinter::Auto && queueOffersPaperSources(printer->printerName()))
        printer->setPaperSource(static_cast<QPrinter::PaperSource>(source));
    else
        printer->setPaperSource(QPrinter::Auto);
}

// jobOptions later turns the mode into the "sides" option: 2 becomes DuplexLongSide and then
// "two-sided-long-edge".
void CKvSystemPrinter::AdjustDuplexMode(int duplex)
{
    MediaLock lock = lockMediaList();
    switch (duplex)
    {
    case 1:
        getPrinter()->setDuplex(QPrinter::DuplexNone);
        break;
    case 2:
        getPrinter()->setDuplex(QPrinter::DuplexLongSide);
        break;
    case 3:
        getPrinter()->setDuplex(QPrinter::DuplexShortSide);
        break;
    default:
        break;
    }
}

void CKvSystemPrinter::AdjustCollate(bool collate)
{
    MediaLock lock = lockMediaList();
    getPrinter()->setCollateCopies(collate);
}

// The order of the steps matters. The base call comes first because its adjustedDpi is the wanted
// resolution; then resolution, page size and orientation are set on the printer; the sheet is read
// back last, when all of these have taken effect.
void CKvSystemPrinter::AdjustPaper(const CKvExportSettings::Paper& paper,
                                   OdDbPlotSettings::PlotRotation rotation,
                                   const CKvString& canonicalMediaName,
                                   OdDbPlotSettings::ShadePlotResLevel level, const DPI& dpi,
                                   CKvExportSettings::Paper& adjustedPaper, DPI& adjustedDpi)
{
    CKvPlotterBase::AdjustPaper(paper, rotation, canonicalMediaName, level, dpi, adjustedPaper, adjustedDpi);
    // CUPS is asked under the plotter lock, as for the papers.
    MediaLock lock = lockMediaList();
    CKvQPrinter* printer = getPrinter();
    QList<int> resolutions;
    CKvDlgPrinterProperties::supportedResolutions(*printer, resolutions);
    std::sort(resolutions.begin(), resolutions.end());
    // Used only when the printer reports no list of resolutions.
    int candidate = GetCustomProperties()->GetDPI();
    if (!resolutions.isEmpty())
    {
        // The list is sorted, so the first entry that reaches the target is the smallest
        // sufficient one. With 300, 600 and 1200 a target of 400 gives 600. A target of 2400
        // matches nothing and keeps the preset last entry, 1200.
        const int target = static_cast<int>(adjustedDpi.x);
        candidate = resolutions.last();
        for (int r : resolutions)
            if (r >= target)
            {
                candidate = r;
                break;
            }
    }
    printer->setResolution(candidate);
    // Read back rather than taken from candidate, so the caller computes with the resolution the
    // printer object really holds. Both axes get the same value.
    adjustedDpi.x = adjustedDpi.y = printer->resolution();
    // Puts the origin at the corner of the sheet instead of the corner of the printable area, in
    // line with the whole sheet being answered below.
    printer->setFullPage(true);
    adjustedPaper = paper;

    OdGePoint2d size;
    OdDbPlotSettings::PlotPaperUnits units = OdDbPlotSettings::kMillimeters;
    // A size that is not above zero in both directions after this call is the sign that the paper
    // is missing. If closestMedia finds no substitute either, replaced stays false and the
    // orientation follows the rotation as usual.
    GetPlotConfig()->getMediaSize(canonicalMediaName, rotation, size, units);
    // A paper the queue does not offer: the job goes on the queue's paper closest to the job's
    // sheet, and the job is placed on that paper, not on the one it asked for.
    const bool replaced =
        !(size.x > 0.0 && size.y > 0.0) &&
        closestMedia(paper.toUnits(OdDbPlotSettings::kMillimeters, dpi).sheet().size(), size, units);
    // Everything but millimetres is taken as inches. A substitute always fits this, since
    // closestMedia accepts only papers in those two units.
    const QPageSize::Unit unit =
        units == OdDbPlotSettings::kMillimeters ? QPageSize::Millimeter : QPageSize::Inch;
    // The fuzzy match lets a size within a small tolerance of 210 x 297 mm be recognised as A4.
    // That matters later: jobOptions names the paper to the queue only when it has a standard id.
    printer->setPageSize(QPageSize(QSizeF(size.x, size.y), unit, QString(), QPageSize::FuzzyMatch));
    if (!replaced)
        printer->setOrientation(rotation == OdDbPlotSettings::k90degrees ||
                                        rotation == OdDbPlotSettings::k270degrees
                                    ? QPrinter::Landscape
                                    : QPrinter::Portrait);
    else
    {
        // The sheet keeps the shape the job asked for: wide or tall.
        const QSizeF wanted = paper.sheet().size();
        // Set to portrait first because paperRect already includes the orientation. For a job of
        // 420 x 297 on a substitute of 297 x 420 the shapes differ, so the sheet is turned to
        // landscape. A substitute stored as 420 x 297 is already wide and stays. A square counts
        // as tall.
        printer->setOrientation(QPrinter::Portrait);
        const QSizeF upright = printer->paperRect(QPrinter::Millimeter).size();
        const bool wideWanted = wanted.width() > wanted.height();
        const bool wideUpright = upright.width() > upright.height();
        if (wideWanted != wideUpright)
            printer->setOrientation(QPrinter::Landscape);
    }
    const OdDbPlotSettingsValidator2PE::StdConfigs* type = GetConfigType();
    if (type && *type != OdDbPlotSettingsValidator2PE::kNoneDevice)
    {
        // Replaces the caller's paper with the sheet as now set, turned or substituted. A None
        // printer, or one without a type, keeps the paper it was given.
        const QRectF sheet = printer->paperRect(QPrinter::Millimeter);
        adjustedPaper = CKvExportSettings::Paper(sheet, sheet, OdDbPlotSettings::kMillimeters);
    }
}

// The distance is the sum of the differences in width and height. For a sheet of 300 x 200, A4
// (210 x 297) gives 90 + 97 = 187 upright and 3 + 10 = 13 turned, so it counts as 13. A3 (297 x
// 420) reaches 217 at best, so A4 wins. The output arguments are written only on success.
bool CKvSystemPrinter::closestMedia(const QSizeF& sheet, OdGePoint2d& size,
                                    OdDbPlotSettings::PlotPaperUnits& units)
{
    // Written as a negated comparison so that a NaN is refused along with zero and negative sizes.
    if (!(sheet.width() > 0.0) || !(sheet.height() > 0.0))
        return false;
    const MediaEntry* best = nullptr;
    double bestDistance = 0.0;
    for (const MediaEntry& entry : GetPlotConfigImp()->GetMedias())
    {
        const MediaInfo& media = entry.second;
        // A factor of 0 makes papers in other units, such as pixels, fail the size test below, as
        // they have no length in millimetres.
        const double toMm = media.units == OdDbPlotSettings::kInches        ? 25.4
                            : media.units == OdDbPlotSettings::kMillimeters ? 1.0
                                                                            : 0.0;
        const double w = media.width() * toMm;
        const double h = media.height() * toMm;
        if (!(w > 0.0) || !(h > 0.0))
            continue;
        // Either way round: the paper may be turned.
        const double distance = std::min(std::fabs(sheet.width() - w) + std::fabs(sheet.height() - h),
                                         std::fabs(sheet.width() - h) + std::fabs(sheet.height() - w));
        // Strictly less, so of two equally close papers the one listed first is kept.
        if (!best || distance < bestDistance)
        {
            best = &entry;
            bestDistance = distance;
        }
    }
    if (!best)
        return false;
    // Returned as listed and in the paper's own units, even if the turned comparison won;
    // AdjustPaper does the turning.
    size = best->second.size;
    units = static_cast<OdDbPlotSettings::PlotPaperUnits>(best->second.units);
    return true;
}

int CKvSystemPrinter::BeginPlot(CKvPlPlotProgress*)
{
    return 0;
}

int CKvSystemPrinter::EndPlot()
{
    return 0;
}

int CKvSystemPrinter::BeginDocument(CKvExportSettings& settings, const CKvString& documentName, int copies,
                                    bool plotToFile, const CKvString& fileName)
{
    if (plotToFile && (copies > 1 || fileName.isEmpty()))
        return 4;
    CKvQPrinter* printer = getPrinter();
    if (CKvSystemMacPrinter::GetPrinterID(printer) != printer->printerName())
    {
        // The printer's engine is made again for the named printer, or the default one; what
        // was set on the printer object carries over.
        QPrinterInfo target = QPrinterInfo::defaultPrinter();
        // The named printer is used only while the system still lists it; otherwise the default
        // printer found above stays the target.
        if (QPrinterInfo::availablePrinterNames().contains(printer->printerName()))
            target = QPrinterInfo::printerInfo(printer->printerName());
        const QString outputFile = printer->outputFileName();
        const QPageLayout layout = printer->pageLayout();
        const int resolution = printer->resolution();
        // The QPrinter:: prefix calls the base class functions directly, past any versions of them
        // in CKvQPrinter. The name goes first, since the values read above are to be set on the
        // engine it brings.
        printer->QPrinter::setPrinterName(target.printerName());
        printer->QPrinter::setOutputFileName(outputFile);
        printer->setPageLayout(layout);
        printer->QPrinter::setResolution(resolution);
    }
    if (!documentName.isEmpty())
        printer->setDocName(documentName.toQString());
    // The two results run in opposite senses: Print answers 1 for success, while the plot protocol
    // wants 0 for success and 4 for failure.
    return Print(settings, documentName, copies) == 1 ? 0 : 4;
}

// Nothing is left to close: by the time BeginDocument returns, the job has been handed on or
// dropped.
int CKvSystemPrinter::EndDocument()
{
    return 0;
}

int CKvSystemPrinter::BeginPage(CKvPlPlotPageInfo&, CKvPlPlotInfo&, bool)
{
    return 0;
}

int CKvSystemPrinter::EndPage()
{
    return 0;
}

int CKvSystemPrinter::BeginGenerateGraphics()
{
    return 0;
}

int CKvSystemPrinter::BeginGenerateGraphics(CKvPlViewport*&)
{
    return 0;
}

int CKvSystemPrinter::EndGenerateGraphics()
{
    return 0;
}

// The caller owns the device; Print keeps it in a unique_ptr. Only the bitmap device made here is
// given the progressor by this method.
CKvVectorizeDevice* CKvSystemPrinter::CreatePlotDevice(const Options& options)
{
    if (CKvVectorizeDevice* device = CKvPlotterBase::CreatePlotDevice(options))
        return device;
    CKvPrinterBitmapDevice* device = new CKvPrinterBitmapDevice(this);
    device->SetProgressor(GetProgressor());
    return device;
}

void CKvSystemPrinter::AdjustBeforeUpdate(CKvVectorizeDevice& device, CKvViewDrawContext& context,
                                          CKvViewDrawInfo& info, CKvView& view)
{
    // The font, raster and OLE hints apply to GDI contexts only; for other contexts this part is
    // skipped, but the job below still gets to adjust the view.
    if (CKvGDIContext* gdi = dynamic_cast<CKvGDIContext*>(&context))
    {
        gdi->SetUseTTFOutput(pcxData().truetype_as_text);
        gdi->SetRasterHint(pcxData().raster_hint);
        gdi->SetOleHint(pcxData().ole_hint);
        gdi->SetResolutionColorsTradeoff(pcxData().resolution_colors_tradeoff);
    }
    if (CKvExportSettings* job = GetExportSettings())
        job->AdjustViewBeforeUpdateImpl(*this, device, context, info, view);
}

namespace
{
// The job's options for CUPS from what the printer object was set to.
int jobOptions(const QPrinter& printer, int copies, cups_option_t** options)
{
    // cupsAddOption may move the array and returns the new count, so both are passed on from call
    // to call. The list pointer must be null at the start. The strings are copied, so the
    // temporaries may go at once.
    int count = 0;
    count = cupsAddOption("copies", QByteArray::number(std::max(1, copies)).constData(), count, options);
    count = cupsAddOption("collate", printer.collateCopies() ? "true" : "false", count, options);
    count = cupsAddOption("print-color-mode", printer.colorMode() == QPrinter::Color ? "color" : "monochrome",
                          count, options);
    const char* sides = printer.duplex() == QPrinter::DuplexLongSide    ? "two-sided-long-edge"
                        : printer.duplex() == QPrinter::DuplexShortSide ? "two-sided-short-edge"
                                                                        : "one-sided";
    count = cupsAddOption("sides", sides, count, options);
    // A4 is sent as "media=A4". A custom size has no such name, so the option is left out.
    const QPageSize size = printer.pageLayout().pageSize();
    if (size.id() != QPageSize::Custom)
        count = cupsAddOption("media", size.key().toUtf8().constData(), count, options);
    return count;
}

// How a queue names a paper source: the PPD's InputSlot choices that stand for it, then the
// IPP "media-source" keyword of a queue without such a PPD option.
struct PaperSourceNames
{
    QPrinter::PaperSource source;
    // Tried in this order, so the earlier names are preferred.
    std::vector<const char*> inputSlots;
    const char* mediaSource;
};

const std::vector<PaperSourceNames>& paperSourceNames()
{
    // Built once, on first use. The automatic source has no entry, which is how addPaperSource
    // comes to add nothing for it.
    static const std::vector<PaperSourceNames> names = {
        {QPrinter::OnlyOne, {"Upper", "Top", "Tray1", "OnlyOne"}, "top"},
        {QPrinter::Lower, {"Lower", "Bottom", "Tray2"}, "bottom"},
        {QPrinter::Middle, {"Middle", "Tray3"}, "middle"},
        {QPrinter::Manual, {"Manual", "ManualFeed"}, "manual"},
        {QPrinter::Envelope, {"Envelope"}, "envelope"},
        {QPrinter::EnvelopeManual, {"EnvManual", "ManualEnvelope"}, "envelope"},
        {QPrinter::Tractor, {"Tractor"}, "tractor"},
        {QPrinter::LargeCapacity, {"LargeCapacity"}, "large-capacity"},
        {QPrinter::Cassette, {"Cassette"}, "main"},
    };
    return names;
}

// Adds the job option that selects the paper source on the queue: its PPD's InputSlot choice,
// or the IPP "media-source" when the queue has no InputSlot option. The automatic source, and
// a source the queue's PPD has no choice for, add nothing (the queue's default tray).
int addPaperSource(const QString& queue, QPrinter::PaperSource source, int count, cups_option_t** options)
{
    const auto& names = paperSourceNames();
    const auto names_it = std::find_if(names.begin(), names.end(),
                                       [source](const PaperSourceNames& n) { return n.source == source; });
    if (names_it == names.end() || !KvCups::QCUPSSupport::isAvailable())
        return count;
    KvCups::QCUPSSupport cups;
    const ppd_option_s* inputSlots =
        CKvDlgPrinterProperties::getCupsPrinter(CKvString(queue), cups) ? cups.ppdOption("InputSlot") : nullptr;
    if (!inputSlots)
        return cupsAddOption("media-source", names_it->mediaSource, count, options);
    // The table's order decides, not the PPD's. For Lower on a PPD with the choice "TRAY2",
    // "Lower" and "Bottom" find nothing and "Tray2" matches regardless of case. What is sent is
    // the PPD's own spelling, "TRAY2".
    for (const char* name : names_it->inputSlots)
        for (int i = 0; i < inputSlots->num_choices; ++i)
            if (!strcasecmp(inputSlots->choices[i].choice, name))
                return cupsAddOption("InputSlot", inputSlots->choices[i].choice, count, options);
    return count;
}

// A file name next to the target that no other file has.
QString spoolNextTo(const QString& target)
{
    // For "plan.pdf" this gives a name like "plan.pdf.Ab12Cd.part". Being in the target's
    // directory keeps both on one file system, which rename() needs.
    QTemporaryFile file(target + QStringLiteral(".XXXXXX.part"));
    // The empty file has to outlive this object, because it keeps the name taken until the job is
    // painted into it.
    file.setAutoRemove(false);
    if (!file.open())
        return QString();
    const QString name = file.fileName();
    file.close();
    return name;
}
} // namespace

int CKvSystemPrinter::Print(CKvExportSettings& settings, const CKvString& documentName, int copies)
{
    // Cleared first, so that each early or failed return leaves no id of an earlier job behind.
    m_lastJobId = 0;
    CKvQPrinter* printer = getPrinter();
    printer->setNumCopies(copies);
    // The job is painted into a file of its own and only handed on complete: to the output
    // file (which it replaces) or to the queue. A job that is cancelled or fails leaves
    // nothing behind and sends nothing.
    const QString target = printer->outputFileName();
    // Target and queue are read before the output name is changed below; the handover at the end
    // needs the original values.
    const QString queue = printer->printerName();
    // Deletes itself with its contents on return, so a queue job needs no clean-up of its own, but
    // the object has to live until printFile is done.
    QTemporaryDir spoolDir;
    const QString spool =
        target.isEmpty() ? spoolDir.filePath(QStringLiteral("job.pdf")) : spoolNextTo(target);
    if (spool.isEmpty() || (target.isEmpty() && !spoolDir.isValid()))
    {
        m_printer.reset();
        return 0;
    }
    // The suffix matters too: "job.pdf" makes QPrinter switch to PDF output, while a ".part" name
    // leaves the format as it was.
    printer->QPrinter::setOutputFileName(spool);

    Options options(this);
    options.hairline = settings.IsHairline();
    std::unique_ptr<CKvVectorizeDevice> device(CreatePlotDevice(options));
    CKvPrinterBitmapDevice* printerDevice = dynamic_cast<CKvPrinterBitmapDevice*>(device.get());
    const OdGsDCRectDouble rect = settings.GetDCPaperRect();
    // The corners may come in either order, hence the absolute value. Fractions are cut off: a
    // width of 4960.7 becomes 4960.
    const int w = static_cast<int>(std::fabs(rect.m_max.x - rect.m_min.x));
    const int h = static_cast<int>(std::fabs(rect.m_max.y - rect.m_min.y));
    // Left 0, right w, bottom h, top 0: y grows downwards.
    device->onSize(OdGsDCRect(0, w, h, 0));
    // The block below ends the life of flagSetter, which was given the raw device pointer, before
    // the device itself is deleted.
    bool painted = false;
    {
        // The job's abort flag reaches the drawing context, so a cancel stops the drawing and
        // the device drops the job instead of handing on what was painted.
        CKvDevicePlotFlagSetter flagSetter(device.get(), true, settings.GetAbortFlag());
        try
        {
            OdGiContextForDbDatabasePtr context;
            settings.SetupDeviceForPrinting(device.get(), context);
            flagSetter.InvalidatePlotDependents();
            device->SetBackground(ODRGB(255, 255, 255));
            if (!context.isNull())
                context->setPaletteBackground(device->GetBackground());
            // The host may ask for the views' geometry to be made anew for printing.
            const CKvHostApp* host = GetKvSystemServices()->hostApp();
            if (host && host->printingRegeneration())
                device->SetRegeneration(true);
            device->SetUsePlotTransparency(settings.UsePlotTransparency());
            device->Update(w, h, false);
            // That Update returned does not prove a complete job, so the device is asked. A device
            // of another kind cannot answer and counts as not painted.
            painted = printerDevice && printerDevice->jobSent();
        }
        catch (const OdEdCancel&)
        {
            // Cancelled while the job was set up: nothing was painted or sent. The job's
            // abort flag tells the plot that the user cancelled it.
            painted = false;
            if (volatile bool* abort = settings.GetAbortFlag())
                *abort = true;
        }
        // Reached after a normal run and after a cancel alike.
        device->DestroyLayout();
    }
    device.reset();

    bool sent = false;
    if (painted && !target.isEmpty())
    {
        // rename() replaces an existing target in one step, whereas QFile::rename would refuse to.
        // Until then the old file is untouched, so a failed job does not damage it.
        sent = ::rename(QFile::encodeName(spool).constData(), QFile::encodeName(target).constData()) == 0;
    }
    else if (painted)
    {
        cups_option_t* jobOptionList = nullptr;
        int count = jobOptions(*printer, copies, &jobOptionList);
        count = addPaperSource(queue, printer->paperSource(), count, &jobOptionList);
        KvCups::QCUPSSupport cups;
        const QByteArray title =
            (documentName.isEmpty() ? printer->docName() : documentName.toQString()).toUtf8();
        m_lastJobId = cups.printFile(queue.toUtf8().constData(), QFile::encodeName(spool).constData(),
                                     title.constData(), count, jobOptionList);
        // Job ids are positive; anything else means the queue did not take the job.
        sent = m_lastJobId > 0;
        if (!sent)
            m_lastJobId = 0;
        cupsFreeOptions(count, jobOptionList);
    }
    // Covers a cancelled or failed job and a failed rename. The temporary file of a file job lies
    // outside spoolDir, so it must be removed by hand.
    if (!target.isEmpty() && !sent)
        QFile::remove(spool);
    m_printer.reset();
    return sent ? 1 : 0;
}

void CKvSystemPrinter::GetMediasList(MediaList& list)
{
    MediaLock lock = lockMediaList();
    list.clear();
    CKvSystemMacPrinter::paperSizesForPrinter(GetPlotConfig()->deviceName().toQString(), list);
    // The generic sizes stand in only when the printer reports no papers; the custom papers are
    // added to either list.
    if (list.isEmpty())
        CKvSystemMacPrinter::genericPaperSizes(list);
    CKvSystemMacPrinter::appendCustomMedia(list);
    if (!list.isEmpty())
        return;
    CKvPlPlotConfigManager* manager = GetPlotConfigManager();
    if (!manager)
        return;
    CKvPlPlotConfig* none =
        manager->getConfig(manager->getStdConfigName(OdDbPlotSettingsValidator2PE::kNoneDevice));
    // When this printer is itself the None configuration there is no other list to borrow from,
    // and the result stays empty.
    if (none && none != GetPlotConfig())
        list = none->impl()->GetMedias();
}

void CKvSystemPrinter::DrawPreview(QPainter*) {}

void CKvSystemPrinter::DrawTestGeometry(QPainter*) {}

// The margins depend on the page size, so the paper is first set on the shared printer object and
// stays set there. AdjustPaper sets the page size again for a job.
void CKvSystemPrinter::GetMediaBounds(OdDbPlotSettings::PlotRotation rotation, MediaInfo& paper)
{
    MediaLock lock = lockMediaList();
    paper.filled = true;
    QPrinter* printer = getPrinter();
    if (paper.units == OdDbPlotSettings::kPixels)
    {
        // A paper in pixels is the printer's device pixels, and so are its margins.
        const int resolution = std::max(1, printer->resolution());
        // At 300 dpi one pixel is 72 / 300 = 0.24 points, so 3000 pixels give 720 points, or 10
        // inches. The lower limit of 1 on the resolution prevents a division by zero.
        const double pointsPerPixel = 72.0 / resolution;
        printer->setPageSize(QPageSize(QSizeF(paper.size.x * pointsPerPixel, paper.size.y * pointsPerPixel),
                                       QPageSize::Point, QString(), QPageSize::FuzzyMatch));
        const QMargins pixels = printer->pageLayout().marginsPixels(resolution);
        const double left = pixels.left(), top = pixels.top(), right = pixels.right(), bottom = pixels.bottom();
        // Unturned, the margins are stored as left, bottom, right, top. For a quarter turn each
        // moves one place: left 3, bottom 12, right 4, top 5 is stored as 12, 4, 5, 3.
        if (rotation == OdDbPlotSettings::k90degrees || rotation == OdDbPlotSettings::k270degrees)
            paper.margins = {bottom, right, top, left};
        else
            paper.margins = {left, bottom, right, top};
        return;
    }
    const QPageLayout::Unit unit = layoutUnit(paper.units);
    const QPageSize::Unit sizeUnit = paper.units == OdDbPlotSettings::kInches        ? QPageSize::Inch
                                     : paper.units == OdDbPlotSettings::kMillimeters ? QPageSize::Millimeter
                                                                                     : QPageSize::Point;
    printer->setPageSize(
        QPageSize(QSizeF(paper.size.x, paper.size.y), sizeUnit, QString(), QPageSize::FuzzyMatch));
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

// Answers from the printer object's current layout, so the result follows the last AdjustPaper,
// and a printer object is made if there is none yet.
int CKvSystemPrinter::GetRotation()
{
    return getPrinter()->pageLayout().orientation() == QPageLayout::Landscape ? 1 : 0;
}
