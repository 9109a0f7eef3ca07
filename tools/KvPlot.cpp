// kvplot: plots a drawing through the library, as the host program would.
//
//     kvplot DRAWING.dxf -o OUT [--layout NAME | --all-layouts] [--device NAME | --export FORMAT]
//            [--page-setup NAME] [--dpi N] [--quiet]
//     kvplot DRAWING.dxf --preview OUT.png [--layout NAME] [--device NAME]
//     kvplot --list
//     kvplot --merge OUT.pdf IN.pdf...
//
// Without --device the layouts are exported in the format that --export names (a keyword
// such as "sld" or "_SLD", or an extension) or, without it, the one of OUT's extension.
// With --device NAME the layouts are plotted on that device through the plot command.
// --all-layouts writes one file per layout, named OUT with "-LAYOUT" before its extension
// (a PDF, DWF or DWFx file takes them all, a page each, also when the PDF, DWF or DWFx
// device plots them through the plot command). --page-setup NAME plots every layout with
// the drawing's named page setup of that name instead of the layout's own.
// A layout whose page setup names no paper is plotted on ISO A4 landscape, fitted and
// centred. --preview writes the print preview of the layout for the device (the page
// setup's own device when --device is not given, else PDF) to OUT.png (OUT.png gets ".png"
// unless it ends so, and the preview for the PNG device is OUT_preview.png), as the plot
// command's preview draws it. Exits 0 when every file was written, 1 when the library reported a failure, 2
// for a wrong command line. --merge joins PDF files into OUT.pdf, one bookmark per file.

#include "KvCommandPlotBase.h"
#include "KvExport.h"
#include "KvExportSLDDevice.h"
#include "KvExportSettings.h"
#include "KvExportUtils.h"
#include "KvPlPlotConfig.h"
#include "KvPlPlotConfigMgrImp.h"
#include "KvPlPreviewEngine.h"
#include "KvPlotMain.h"
#include "KvSafeFile.h"
#include "KvSystemPrinter.h"

#include "DbDictionary.h"
#include "DbLayout.h"
#include "DbPlotSettingsValidator.h"
#include "EdCancel.h"
#include "KvCommandContext.h"
#include "KvDatabase.h"
#include "KvHostProgram.h"
#include "KvKeywordArray.h"
#include "KvProgressorUtils.h"
#include "OdError.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegExp>
#include <QSet>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

// The offscreen platform plugin does not free its screen at exit; that is no leak of ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libqoffscreen.so\n";
}

namespace
{
const char kUsage[] = "usage: kvplot DRAWING.dxf -o OUT [--layout NAME | --all-layouts]\n"
                      "              [--device NAME | --export FORMAT] [--page-setup NAME]\n"
                      "              [--dpi N] [--quiet]\n"
                      "       kvplot DRAWING.dxf --preview OUT.png [--layout NAME] [--device NAME]\n"
                      "       kvplot --list\n"
                      "       kvplot --merge OUT.pdf IN.pdf...\n";

struct Options
{
    QString drawing;
    QString output;
    QString layout;
    bool allLayouts = false;
    QString device;
    QString format;
    QString pageSetup;
    QString preview;
    double dpi = 100.0;
    bool list = false;
    bool quiet = false;
};

int usage(const char* problem)
{
    if (problem)
        std::fprintf(stderr, "kvplot: %s\n", problem);
    std::fputs(kUsage, stderr);
    return 2;
}

// Parses the command line; an empty text on success, else what is wrong.
std::string parse(const QStringList& args, Options& options)
{
    for (int i = 1; i < args.size(); ++i)
    {
        const QString& arg = args[i];
        // An option's value; an empty one is no value (not "not given").
        auto value = [&](QString& target) -> bool
        {
            if (i + 1 >= args.size())
                return false;
            target = args[++i];
            return !target.isEmpty();
        };
        if (arg == "-o" || arg == "--output")
        {
            if (!value(options.output))
                return "-o needs a file name";
        }
        else if (arg == "--layout")
        {
            if (!value(options.layout))
                return "--layout needs a layout name";
        }
        else if (arg == "--all-layouts")
            options.allLayouts = true;
        else if (arg == "--device")
        {
            if (!value(options.device))
                return "--device needs a device name";
        }
        else if (arg == "--page-setup")
        {
            if (!value(options.pageSetup))
                return "--page-setup needs a page setup name";
        }
        else if (arg == "--preview")
        {
            if (!value(options.preview))
                return "--preview needs a file name";
        }
        else if (arg == "--export")
        {
            if (!value(options.format))
                return "--export needs a format";
        }
        else if (arg == "--dpi")
        {
            QString text;
            bool ok = false;
            if (!value(text) || (options.dpi = text.toDouble(&ok), !ok) || !(options.dpi > 0.0))
                return "--dpi needs a positive number";
        }
        else if (arg == "--list")
            options.list = true;
        else if (arg == "--quiet" || arg == "-q")
            options.quiet = true;
        else if (arg.startsWith('-'))
            return "unknown option " + arg.toStdString();
        else if (options.drawing.isEmpty())
            options.drawing = arg;
        else
            return "more than one drawing given";
    }
    if (options.list)
        return std::string();
    if (options.drawing.isEmpty())
        return "no drawing given";
    if (!options.preview.isEmpty())
    {
        if (!options.output.isEmpty() || options.allLayouts || !options.format.isEmpty())
            return "--preview takes no -o, --all-layouts or --export";
        return std::string();
    }
    // A device that prints to a queue needs no output file (plotLayout checks the device).
    if (options.output.isEmpty() && options.device.isEmpty())
        return "no output file given (-o OUT)";
    if (!options.layout.isEmpty() && options.allLayouts)
        return "--layout and --all-layouts exclude each other";
    if (!options.device.isEmpty() && !options.format.isEmpty())
        return "--device and --export exclude each other";
    return std::string();
}

std::string text(const CKvString& value)
{
    return value.toUtf8();
}

// A name as it may be shown on a terminal: control characters as "\xNN".
QString printable(const QString& name)
{
    QString shown;
    for (const QChar c : name)
    {
        const ushort code = c.unicode();
        if (code < 0x20 || code == 0x7F || (code >= 0x80 && code < 0xA0))
            shown += QStringLiteral("\\x%1").arg(code, 2, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    return shown;
}

// Progress lines on standard error.
class Progress
{
public:
    explicit Progress(bool quiet) : m_quiet(quiet) {}
    void start(const QString& what)
    {
        m_timer.start();
        if (!m_quiet)
            std::fprintf(stderr, "kvplot: %s ...\n", what.toUtf8().constData());
    }
    void done(const QString& what)
    {
        if (!m_quiet)
            std::fprintf(stderr, "kvplot: %s (%.3f s)\n", what.toUtf8().constData(),
                         m_timer.nsecsElapsed() / 1e9);
    }

private:
    bool m_quiet;
    QElapsedTimer m_timer;
};

// Shows how far a long drawing has come: the drawing asks its progressor once per 256
// entities whether to stop; every second a line tells how many were drawn.
class DrawingProgress : public KvProgressorUtils::Progressor
{
public:
    explicit DrawingProgress(bool quiet) : m_quiet(quiet) { m_timer.start(); }
    void setRange(int, int) override {}
    void setValue(int) override {}
    void setText(const CKvString&) override {}
    bool isCancelled() const override
    {
        m_entities += 256;
        if (!m_quiet && m_timer.elapsed() >= 1000)
        {
            std::fprintf(stderr, "kvplot:     %ld entities drawn\n", m_entities);
            m_timer.restart();
        }
        return false;
    }

private:
    bool m_quiet;
    mutable QElapsedTimer m_timer;
    mutable long m_entities = 0;
};

// What the reader left out, kind by kind.
void reportSkippedKinds(const CKvDatabase& database, bool quiet)
{
    if (quiet || database.skippedEntityCount() == 0)
        return;
    std::fprintf(stderr, "kvplot: %u entities of kinds this reader does not draw were skipped:\n",
                 static_cast<unsigned>(database.skippedEntityCount()));
    for (const auto& kind : database.skippedEntityKinds())
        std::fprintf(stderr, "kvplot:     %-12s %u\n", text(CKvString(kind.first)).c_str(),
                     static_cast<unsigned>(kind.second));
}

void listEverything()
{
    std::printf("export formats (--export KEYWORD, or by the output's extension):\n");
    CKvKeywordArray keywords;
    CKvExport::GetFormatsKeywords(keywords);
    OdArray<CKvExport::_ExportFormat> formats;
    CKvExport::GetFormatsList(formats);
    for (CKvExport::_ExportFormat format : formats)
    {
        CKvExport::_ExportFormat f = format;
        const CKvString extension = CKvExport::GetFileExtension(f);
        std::printf("    %-6s .%s\n", text(extension.toUpper()).c_str(), text(extension).c_str());
    }
    std::printf("devices (--device NAME):\n");
    OdArray<CKvPlPlotConfigInfo> devices;
    if (GetPlotConfigManager() && GetPlotConfigManager()->getDevicesList(devices))
    {
        for (const CKvPlPlotConfigInfo& device : devices)
            std::printf("    %s\n", text(device.uniqueName()).c_str());
    }
}

// The export format that the options name; false with a message when there is none.
bool chooseFormat(const Options& options, CKvExport::_ExportFormat& format)
{
    if (!options.format.isEmpty())
    {
        const QString name = options.format.startsWith('_') ? options.format.mid(1) : options.format;
        if (CKvExport::GetFormatByKeyword(format, CKvString("_" + name.toUpper())) ||
            CKvExport::GetFormatByExtension(format, CKvString(name.toLower())))
            return true;
        std::fprintf(stderr, "kvplot: no export format \"%s\" (see kvplot --list)\n",
                     options.format.toUtf8().constData());
        return false;
    }
    const QString suffix = QFileInfo(options.output).suffix().toLower();
    if (!suffix.isEmpty() && CKvExport::GetFormatByExtension(format, CKvString(suffix)))
        return true;
    std::fprintf(stderr, "kvplot: the output's extension \".%s\" names no export format; use --export\n",
                 suffix.toUtf8().constData());
    return false;
}

// The layouts to plot, in tab order: the named one, all, or the current one.
bool chooseLayouts(OdDbDatabase* database, const Options& options, std::vector<OdDbObjectId>& layouts)
{
    if (!options.layout.isEmpty())
    {
        const OdDbObjectId id = database->findLayoutNamed(CKvString(options.layout).toOdString());
        if (id.isNull())
        {
            std::fprintf(stderr, "kvplot: the drawing has no layout \"%s\"\n",
                         printable(options.layout).toUtf8().constData());
            return false;
        }
        layouts.push_back(id);
        return true;
    }
    if (!options.allLayouts)
    {
        layouts.push_back(database->currentLayoutId());
        return true;
    }
    std::vector<std::pair<int, OdDbObjectId>> ordered;
    const OdDbDictionaryPtr dictionary = database->getLayoutDictionaryId().openObject(OdDb::kForRead);
    for (OdDbDictionaryIteratorPtr it = dictionary->newIterator(); !it->done(); it->next())
    {
        const OdDbLayoutPtr layout = OdDbLayout::cast(it->objectId().openObject(OdDb::kForRead));
        if (!layout.isNull())
            ordered.emplace_back(layout->getTabOrder(), it->objectId());
    }
    std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& entry : ordered)
        layouts.push_back(entry.second);
    return !layouts.empty();
}

QString layoutName(const OdDbObjectId& id)
{
    const OdDbLayoutPtr layout = OdDbLayout::cast(id.openObject(OdDb::kForRead));
    return layout.isNull() ? QString() : CKvString(layout->getLayoutName()).toQString();
}

// OUT, or OUT with "-LAYOUT" before the extension when several layouts are written. Layouts
// whose names differ only in characters a file name does not keep ("Sheet 1", "Sheet_1") get
// a number as well, so that no layout's file replaces another's; taken holds the names given
// so far, without case (as a macOS disk compares them).
QString outputFor(const Options& options, const QString& layout, bool several, QSet<QString>& taken)
{
    if (!several)
        return options.output;
    const QFileInfo info(options.output);
    QString safe = layout;
    safe.replace(QRegExp("[^A-Za-z0-9_.-]"), "_");
    const QString extension = info.suffix().isEmpty() ? "" : "." + info.suffix();
    QString name = info.completeBaseName() + "-" + safe + extension;
    for (int n = 2; taken.contains(name.toLower()); ++n)
        name = info.completeBaseName() + "-" + safe + "-" + QString::number(n) + extension;
    taken.insert(name.toLower());
    return info.dir().filePath(name);
}

// A copy of the layout's page setup to plot with: an ISO A4 landscape sheet, fitted and
// centred, when it names no paper; the extents, fitted and centred, for a model page setup
// that asks to plot the layout.
OdDbPlotSettingsPtr pageSetupFor(const OdDbObjectId& layoutId)
{
    const OdDbLayoutPtr layout = OdDbLayout::cast(layoutId.openObject(OdDb::kForRead));
    OdDbPlotSettingsPtr settings = OdDbPlotSettings::createObject();
    settings->copyFrom(layout.get());
    const bool model = layout->getBlockTableRecordId() == layout->database()->getModelSpaceId();
    OdSmartPtr<OdDbPlotSettingsValidator2> validator = OdDbPlotSettingsValidator2::createObject();
    double width = 0.0, height = 0.0;
    settings->getPlotPaperSize(width, height);
    if (width > 0.0 && height > 0.0)
    {
        // Model space cannot be plotted "as a layout" (drawings of other programs store that
        // by default): its extents, fitted and centred, are what such a page setup can mean.
        if (model && settings->plotType() == OdDbPlotSettings::kLayout)
        {
            validator->setPlotType(settings.get(), OdDbPlotSettings::kExtents);
            validator->setUseStandardScale(settings.get(), true);
            validator->setStdScaleType(settings.get(), OdDbPlotSettings::kScaleToFit);
            validator->setPlotCentered(settings.get(), true);
        }
        return settings;
    }
    validator->setPlotPaperUnits(settings.get(), OdDbPlotSettings::kMillimeters);
    validator->setPlotPaperSize(settings.get(), 210.0, 297.0);
    validator->setPlotPaperMargins(settings.get(), 5.0, 5.0, 5.0, 5.0);
    validator->setPlotRotation(settings.get(), OdDbPlotSettings::k90degrees);
    validator->setPlotType(settings.get(), model ? OdDbPlotSettings::kExtents : OdDbPlotSettings::kLayout);
    validator->setUseStandardScale(settings.get(), true);
    validator->setStdScaleType(settings.get(), OdDbPlotSettings::kScaleToFit);
    validator->setPlotCentered(settings.get(), true);
    return settings;
}

// A copy of the drawing's named page setup of that name (ignoring case); null when the
// drawing has none of that name.
OdDbPlotSettingsPtr namedPageSetup(OdDbDatabase* database, const QString& name)
{
    const OdDbDictionaryPtr dictionary =
        OdDbDictionary::cast(database->getPlotSettingsDictionaryId().openObject(OdDb::kForRead).get());
    const OdDbPlotSettingsPtr named = dictionary.isNull()
                                          ? OdDbPlotSettingsPtr()
                                          : OdDbPlotSettings::cast(dictionary->getAt(CKvString(name).toOdString(),
                                                                                     OdDb::kForRead).get());
    if (named.isNull())
        return OdDbPlotSettingsPtr();
    OdDbPlotSettingsPtr settings = OdDbPlotSettings::createObject();
    settings->copyFrom(named.get());
    return settings;
}

// The page setup a layout is plotted with: the named one of --page-setup, else its own.
OdDbPlotSettingsPtr pageSetupToPlot(const OdDbObjectId& layoutId, const Options& options)
{
    if (options.pageSetup.isEmpty())
        return pageSetupFor(layoutId);
    return namedPageSetup(layoutId.database(), options.pageSetup);
}

// Whether the format holds several pages (PDF, DWF, DWFx).
bool isPaged(CKvExport::_ExportFormat format)
{
    return format == CKvExport::kPDF || format == CKvExport::kDWF || format == CKvExport::kDWFx;
}

// Whether the layout's own page setup names a paper (else the export fits its extents).
bool hasOwnPaper(const OdDbObjectId& layoutId)
{
    const OdDbLayoutPtr layout = OdDbLayout::cast(layoutId.openObject(OdDb::kForRead));
    double width = 0.0, height = 0.0;
    layout->getPlotPaperSize(width, height);
    return width > 0.0 && height > 0.0;
}

// Says that the output was not written and, where the file system shows it (a missing
// folder, a FIFO), why; the library shows its own messages besides.
void reportNotWritten(const QString& output)
{
    const QString cause = KvSafeFile::refusal(output);
    if (cause.isEmpty())
        std::fprintf(stderr, "kvplot: %s was not written\n", output.toUtf8().constData());
    else
        std::fprintf(stderr, "kvplot: %s was not written: %s\n", output.toUtf8().constData(),
                     cause.toUtf8().constData());
}

// The library shows its own messages (on standard error, through the host program).
bool exportLayout(CKvDatabase* database, const OdDbObjectId& layoutId, CKvExport::_ExportFormat format,
                  const QString& output, const Options& options)
{
    // The export writes the drawing's current layout; slides, EPS files and raster images
    // show what the layout shows, so the layout is first shown at its page setup's plot
    // area, as on a plot.
    database->setCurrentLayout(layoutId);
    const OdDbPlotSettingsPtr settings = pageSetupToPlot(layoutId, options);
    volatile bool abort = false;
    // A page (PDF, DWF) shows the layout at its page setup when that names a paper.
    const bool isPlot = isPaged(format) && (!options.pageSetup.isEmpty() || hasOwnPaper(layoutId));
    CKvExportSettings job(layoutId, settings.get(), CKvString(output), isPlot, &abort);
    job.SetDPI(options.dpi, options.dpi);
    // A page road aims a copy of the layout's view at each page itself.
    if (!isPaged(format))
        job.AimLayoutView();
    // Long drawings show their progress on every road.
    DrawingProgress drawing(options.quiet);
    job.SetProgressor(&drawing);
    if (format == CKvExport::kSLD)
    {
        // The slide device itself.
        CKvExportSLDDevice device;
        device.SetProgressor(&drawing);
        if (device.Save(&job))
            return true;
        std::fprintf(stderr, "kvplot: %s\n", text(device.ErrorText()).c_str());
        return false;
    }
    if (CKvExport::Export(format, job))
        return true;
    reportNotWritten(output);
    return false;
}

// All layouts into one file, one page each, each on its own paper.
bool exportLayoutsToOneFile(CKvDatabase* database, const std::vector<OdDbObjectId>& layoutIds,
                            CKvExport::_ExportFormat format, const Options& options)
{
    OdArray<OdDbObjectId> ids;
    OdArray<OdDbPlotSettingsPtr> pageSetups;
    bool ownPapers = true;
    for (const OdDbObjectId& id : layoutIds)
    {
        ids.push_back(id);
        pageSetups.push_back(pageSetupToPlot(id, options));
        ownPapers = ownPapers && (!options.pageSetup.isEmpty() || hasOwnPaper(id));
    }
    database->setCurrentLayout(layoutIds.front());
    volatile bool abort = false;
    CKvExportSettings job(layoutIds.front(), pageSetups[0].get(), CKvString(options.output), ownPapers,
                          &abort);
    job.SetDPI(options.dpi, options.dpi);
    DrawingProgress drawing(options.quiet);
    job.SetProgressor(&drawing);
    job.SetLayoutIdArray(ids);
    job.SetPlotSettingsArray(pageSetups);
    if (CKvExport::Export(format, job))
        return true;
    reportNotWritten(options.output);
    return false;
}

// The layouts plotted through the plot command on the device: one run, so that a device
// that writes several sheets (PDF, DWF, DWFx) writes them all into one file; sent tells what
// happened when the job went to a print queue.
bool plotLayouts(CKvDatabase* database, const std::vector<OdDbObjectId>& layoutIds, const QString& output,
                 const Options& options, QString& sent)
{
    CKvPlPlotConfigManagerImp* manager = GetPlotConfigManager();
    CKvPlPlotConfig* config = manager ? manager->getConfig(CKvString(options.device)) : nullptr;
    if (!config)
    {
        std::fprintf(stderr, "kvplot: no device \"%s\" (see kvplot --list)\n",
                     options.device.toUtf8().constData());
        return false;
    }
    if (output.isEmpty() && config->plotToFileCapability() == CKvPlPlotConfig::kMustPlotToFile)
    {
        std::fprintf(stderr, "kvplot: the device \"%s\" writes a file: give it with -o OUT\n",
                     options.device.toUtf8().constData());
        return false;
    }
    KvPlotSettingsArray settings;
    KvLayoutIdArray ids;
    OdSmartPtr<OdDbPlotSettingsValidator2> validator = OdDbPlotSettingsValidator2::createObject();
    for (const OdDbObjectId& layoutId : layoutIds)
    {
        OdDbPlotSettingsPtr pageSetup = pageSetupToPlot(layoutId, options);
        validator->setPlotCfgName(pageSetup.get(), CKvString(options.device).toOdString());
        settings.push_back(pageSetup);
        ids.push_back(layoutId);
    }
    // The plot begins on the current device, as when the print dialog has chosen it.
    manager->setCurrentConfig(CKvString(options.device));
    CKvCommandContext context(database, CKvString(options.drawing),
                              CKvString(QFileInfo(options.drawing).fileName()));
    const int result = CKvCommandPlotBase::DoPlot(&context, settings, ids, CKvString(output), 1, false, 0, false,
                                                  true, false, nullptr, nullptr);
    if (result != CKvCommandPlotBase::kSuccess)
    {
        std::fprintf(stderr, "kvplot: the plot on %s failed (%d)\n", options.device.toUtf8().constData(),
                     result);
        return false;
    }
    CKvPlPlotConfig* plotted = manager->getConfig(CKvString(options.device));
    if (plotted && !plotted->isPlotToFile())
    {
        const CKvSystemPrinter* queue =
            dynamic_cast<CKvSystemPrinter*>(manager->GetPlotDevice(CKvString(options.device)));
        sent = queue && queue->lastJobId() > 0
                   ? QString("sent to the queue %1 as job %2").arg(options.device).arg(queue->lastJobId())
                   : QString("sent to the queue %1").arg(options.device);
    }
    return true;
}

bool plotLayout(CKvDatabase* database, const OdDbObjectId& layoutId, const QString& output,
                const Options& options, QString& sent)
{
    return plotLayouts(database, {layoutId}, output, options, sent);
}

// Whether the device writes every layout of a plot into one file, a sheet each.
bool plotsSheetsToOneFile(const QString& device)
{
    return device.compare("PDF", Qt::CaseInsensitive) == 0 || device.compare("DWF", Qt::CaseInsensitive) == 0 ||
           device.compare("DWFx", Qt::CaseInsensitive) == 0;
}

// The program's print-preview dialog: it draws the preview on the engine through the plot
// command's run (the engine saves the page) and ends the preview as cancelled, so that no
// plot follows.
class SavingPreviewDialog : public CKvPreviewDialog
{
public:
    explicit SavingPreviewDialog(CKvCommandContext& context) : m_context(context) {}

    int ShowPreview(CKvPlPreviewEngine* engine, CKvPreviewParameters& parameters) override
    {
        m_result = CKvCommandPlotBase::DoPlot(engine, &m_context, parameters.plotSettings,
                                              parameters.layoutIds, engine->fileName(), 1, true, 0, false,
                                              parameters.clipping, false, false, nullptr, nullptr);
        return 2;
    }
    int result() const { return m_result; }

private:
    CKvCommandContext& m_context;
    int m_result = CKvCommandPlotBase::kFailure;
};

// kvplot DRAWING --preview OUT.png: the print preview of one layout written as a PNG file.
bool previewLayout(CKvDatabase* database, const OdDbObjectId& layoutId, const Options& options,
                   QString& written)
{
    CKvPlPlotConfigManagerImp* manager = GetPlotConfigManager();
    OdDbPlotSettingsPtr settings = pageSetupToPlot(layoutId, options);
    if (settings.isNull())
    {
        std::fprintf(stderr, "kvplot: the drawing has no page setup \"%s\"\n", options.pageSetup.toUtf8().constData());
        return false;
    }
    QString device = options.device;
    if (device.isEmpty())
    {
        device = CKvString(settings->getPlotCfgName()).toQString();
        if (device.isEmpty() || !manager || !manager->getConfig(CKvString(device)))
            device = QStringLiteral("PDF");
    }
    if (!manager || !manager->getConfig(CKvString(device)))
    {
        std::fprintf(stderr, "kvplot: no device \"%s\" (see kvplot --list)\n", device.toUtf8().constData());
        return false;
    }
    OdSmartPtr<OdDbPlotSettingsValidator2> validator = OdDbPlotSettingsValidator2::createObject();
    validator->setPlotCfgName(settings.get(), CKvString(device).toOdString());
    manager->setCurrentConfig(CKvString(device));
    CKvCommandContext context(database, CKvString(options.drawing),
                              CKvString(QFileInfo(options.drawing).fileName()));
    SavingPreviewDialog dialog(context);
    CKvPlPreviewEngine::SetPreviewDialog(&dialog);
    int result = CKvCommandPlotBase::kFailure;
    try
    {
        result = CKvCommandPlotBase::DoPlot(&context, settings.get(), layoutId, CKvString(options.preview), 1,
                                            true, 0, false, true, false, nullptr, nullptr);
    }
    catch (...)
    {
        CKvPlPreviewEngine::SetPreviewDialog(nullptr);
        throw;
    }
    CKvPlPreviewEngine::SetPreviewDialog(nullptr);
    // The file the engine wrote (the preview of a PNG plot takes "_preview" before ".png").
    written = CKvPlPreviewEngine::PreviewFileName(options.preview, device);
    if (result != CKvCommandPlotBase::kCancelled || dialog.result() != CKvCommandPlotBase::kSuccess ||
        !QFileInfo::exists(written))
    {
        std::fprintf(stderr, "kvplot: the preview on %s was not written (%d)\n", device.toUtf8().constData(),
                     dialog.result());
        return false;
    }
    return true;
}

// kvplot --merge OUT.pdf IN.pdf...: the library reports what went wrong itself.
int mergePdfFiles(const QStringList& args)
{
    if (args.size() < 4)
        return usage("--merge needs an output file and at least one PDF file");
    std::vector<std::wstring> inputs;
    for (int i = 3; i < args.size(); ++i)
        inputs.push_back(args[i].toStdWString());
    if (!KvExportUtils::joinPDFFiles(inputs, args[2].toStdWString()))
        return 1;
    std::printf("kvplot: merged %d files into %s\n", int(inputs.size()), args[2].toUtf8().constData());
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    CKvHostProgram host(argc, argv, "kvplot");
    if (QCoreApplication::arguments().value(1) == "--merge")
        return mergePdfFiles(QCoreApplication::arguments());
    Options options;
    const std::string problem = parse(QCoreApplication::arguments(), options);
    if (!problem.empty())
        return usage(problem.c_str());

    Progress progress(options.quiet);
    CKvDatabasePtr database;
    if (!options.list)
    {
        progress.start(QString("loading %1").arg(options.drawing));
        try
        {
            database = CKvHostProgram::loadDrawing(CKvString(options.drawing));
        }
        catch (const OdError& error)
        {
            std::fprintf(stderr, "kvplot: %s\n", text(CKvString(error.description())).c_str());
            return 1;
        }
        progress.done(QString("loaded %1").arg(options.drawing));
        reportSkippedKinds(*database, options.quiet);
        host.setActiveDocument(database.get());
    }

    host.startModule(&CKvPlotMain::init, &CKvPlotMain::uninit);
    int status = 0;
    if (options.list)
    {
        listEverything();
    }
    else
    {
        CKvExport::_ExportFormat format = CKvExport::kSLD;
        std::vector<OdDbObjectId> layouts;
        if ((options.device.isEmpty() && options.preview.isEmpty() && !chooseFormat(options, format)) ||
            !chooseLayouts(database.get(), options, layouts))
            status = 1;
        if (status == 0 && !options.pageSetup.isEmpty() &&
            namedPageSetup(database.get(), options.pageSetup).isNull())
        {
            std::fprintf(stderr, "kvplot: the drawing has no page setup \"%s\"\n",
                         options.pageSetup.toUtf8().constData());
            status = 1;
        }
        // Several layouts go into one PDF, DWF or DWFx file, a page each.
        if (status == 0 && !options.device.isEmpty() && plotsSheetsToOneFile(options.device) && layouts.size() > 1)
        {
            progress.start(QString("plotting %1 layouts on %2 to %3")
                               .arg(layouts.size())
                               .arg(options.device, options.output));
            bool written = false;
            QString sent;
            try
            {
                written = plotLayouts(database.get(), layouts, options.output, options, sent);
            }
            catch (const OdError& error)
            {
                std::fprintf(stderr, "kvplot: %s\n", text(CKvString(error.description())).c_str());
            }
            if (written)
                progress.done(sent.isEmpty() ? QString("wrote %1").arg(options.output) : sent);
            else
                status = 1;
            layouts.clear();
        }
        if (status == 0 && options.device.isEmpty() && isPaged(format) && layouts.size() > 1)
        {
            progress.start(QString("plotting %1 layouts to %2").arg(layouts.size()).arg(options.output));
            if (exportLayoutsToOneFile(database.get(), layouts, format, options))
                progress.done(QString("wrote %1").arg(options.output));
            else
                status = 1;
            layouts.clear();
        }
        if (status == 0 && !options.preview.isEmpty())
        {
            progress.start(
                QString("previewing layout \"%1\" to %2").arg(layoutName(layouts.front()), options.preview));
            bool written = false;
            QString file;
            try
            {
                written = previewLayout(database.get(), layouts.front(), options, file);
            }
            catch (const OdError& error)
            {
                std::fprintf(stderr, "kvplot: %s\n", text(CKvString(error.description())).c_str());
            }
            if (written)
                progress.done(QString("wrote %1").arg(file));
            else
                status = 1;
            layouts.clear();
        }
        QSet<QString> outputsTaken;
        for (const OdDbObjectId& layoutId : layouts)
        {
            if (status != 0)
                break;
            const QString name = layoutName(layoutId);
            const QString output = outputFor(options, name, layouts.size() > 1, outputsTaken);
            progress.start(QString("plotting layout \"%1\" to %2").arg(printable(name), output));
            bool written = false;
            QString sent;
            try
            {
                written = options.device.isEmpty()
                              ? exportLayout(database.get(), layoutId, format, output, options)
                              : plotLayout(database.get(), layoutId, output, options, sent);
            }
            catch (const OdEdCancel&)
            {
                std::fprintf(stderr, "kvplot: the plot of layout \"%s\" was cancelled\n",
                             printable(name).toUtf8().constData());
            }
            catch (const OdError& error)
            {
                std::fprintf(stderr, "kvplot: %s\n", text(CKvString(error.description())).c_str());
            }
            if (!written)
                status = 1;
            else
                progress.done(sent.isEmpty() ? QString("wrote %1").arg(output) : sent);
        }
    }
    host.stopModule();
    host.closeActiveDocument();
    return status;
}
