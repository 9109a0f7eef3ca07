/*
 * Holds what the built-in file plotters share and defines the DWF, DWFx and SVG devices on top of
 * it. Each concrete constructor passes its names to the base, which sets the resolution limits,
 * and then calls setIdentity to fill the plot configuration. Plotting happens in BeginDocument,
 * which hands the settings to CKvExport through exportDocument, so the later protocol steps have
 * nothing left to do. Results follow one convention: 0 for success and 4 for failure.
 */
#include "KvBuiltInPlotters.h"

#include "KvBuiltInMediaTables.h"
#include "KvExport.h"
#include "KvPlCustomProperties.h"
#include "KvPlPlotConfig.h"
#include "KvPlPlotConfigImp.h"

#include <QCoreApplication>

namespace
{
const char* const kContext = "CKvPlot";

// The lookup happens at the moment of the call. Since setIdentity runs in the plotters'
// constructors, the translator must be installed before a plotter is made; a later language change
// does not reach the stored texts.
CKvString tr(const char* text)
{
    return QCoreApplication::translate(kContext, text);
}

// Takes the table as a function because the row count comes back through its reference parameter
// and has to be known before SetMedias is called.
void loadTable(CKvPlPlotConfigImp* config, const MediaInfoBase* (*table)(int&), const char* context)
{
    int count = 0;
    const MediaInfoBase* rows = table(count);
    config->SetMedias(rows, count, context);
}

// Declared ahead of its definition further down; both unnamed namespaces are the same one within
// this source, so they name the same function.
const CKvBuiltInPlotter::Identity& dwfIdentity();
} // namespace

// --- the shared base -----------------------------------------------------------------------------

CKvBuiltInPlotter::CKvBuiltInPlotter(const CKvString& deviceName, const CKvString& baseName,
                                     KvDeviceType type)
    : CKvPlotterBase(baseName, type)
{
    GetInfo()->setDeviceName(deviceName);
    // The setters are reached through the Impl class, so the cast relies on CKvPlotterBase having
    // already created properties of exactly that type.
    CKvPlCustomPropertiesImpl* properties = static_cast<CKvPlCustomPropertiesImpl*>(GetCustomProperties());
    properties->SetDPI(600);
    properties->SetMaxDPI(4800);
    properties->SetMinDPI(100);
}

// Called from the concrete constructors, once the base has its configuration object. The strings
// of the identity are read during the call, and the texts a file device has no use for, such as
// port and server, are set to empty.
void CKvBuiltInPlotter::setIdentity(const Identity& identity)
{
    CKvPlPlotConfigImp* config = GetPlotConfigImp();
    config->SetPlotToFileCapability(CKvPlPlotConfig::kMustPlotToFile);
    config->SetDefaultFileExtension(CKvString(identity.extension), CKvString(identity.filter));
    config->SetDriverName(tr(identity.driverName));
    config->SetLocationName(tr("Built-In Printer"));
    config->SetComment(CKvString());
    config->SetPortName(CKvString());
    config->SetServerName(CKvString());
    config->SetTagLine(CKvString());
    SetConfigType(identity.configType);
    // An empty alias list is fine and adds nothing, as for SVG.
    for (const char* alias : identity.aliases)
        addAliasName(CKvString(alias));
}

void CKvBuiltInPlotter::AdjustPaper(const CKvExportSettings::Paper& paper, OdDbPlotSettings::PlotRotation,
                                    const CKvString&, OdDbPlotSettings::ShadePlotResLevel level,
                                    const DPI& dpi, CKvExportSettings::Paper& adjustedPaper, DPI& adjustedDpi)
{
    // The paper passes through unchanged, and rotation and media name are not read; only the
    // resolution is worked out.
    adjustedPaper = paper;
    const CKvPlCustomProperties* properties = GetCustomProperties();
    const double d = static_cast<double>(properties->GetDPI());
    const double m = static_cast<double>(properties->GetMaxDPI());
    // Horizontal and vertical resolution are the same: with the constructor's values the call gets
    // 600 by 600 as the device resolution and 4800 by 4800 as the maximum. The page setup's own
    // dpi goes along for the level to choose from.
    adjustedDpi = CKvExportSettings::GetShadeDPI(DPI{d, d}, DPI{m, m}, level, dpi);
}

int CKvBuiltInPlotter::BeginPlot(CKvPlPlotProgress*)
{
    return 0;
}

int CKvBuiltInPlotter::EndPlot()
{
    return 0;
}

// The bitmap plotters override this step to drop their layout; the vector devices keep nothing
// between calls.
int CKvBuiltInPlotter::EndDocument()
{
    return 0;
}

int CKvBuiltInPlotter::BeginPage(CKvPlPlotPageInfo&, CKvPlPlotInfo&, bool)
{
    return 0;
}

int CKvBuiltInPlotter::EndPage()
{
    return 0;
}

int CKvBuiltInPlotter::BeginGenerateGraphics()
{
    return 0;
}

int CKvBuiltInPlotter::BeginGenerateGraphics(CKvPlViewport*&)
{
    return 0;
}

int CKvBuiltInPlotter::EndGenerateGraphics()
{
    return 0;
}

int CKvBuiltInPlotter::exportDocument(CKvExportSettings& settings, bool plotToFile, const CKvString& fileName,
                                      int format)
{
    // A job sent to a device instead of a file, or one without a file name, is refused before the
    // export starts.
    if (!plotToFile || fileName.isEmpty())
        return 4;
    // The format travels as an int holding a CKvExport format value and is cast back here. The
    // export's true becomes 0 and false becomes 4, so a caller must not read the result as a
    // boolean.
    return CKvExport::Export(static_cast<CKvExport::_ExportFormat>(format), settings) ? 0 : 4;
}

// --- DWF, DWFx, SVG ------------------------------------------------------------------------------

namespace
{
const CKvBuiltInPlotter::Identity& dwfIdentity()
{
    // Built on the first call and then shared by reference, so a device that needs other values
    // has to change a copy.
    static const CKvBuiltInPlotter::Identity identity{"dwf",
                                                      "DWF (*.dwf)&*.dwf&&",
                                                      QT_TRANSLATE_NOOP("CKvPlot", "DWF6 ePlot"),
                                                      OdDbPlotSettingsValidator2PE::kDWF6ePlot,
                                                      {"DWF6 ePlot.pc3", "DWFx ePlot (XPS Compatible).pc3"}};
    return identity;
}
} // namespace

CKvPlotterDWF::CKvPlotterDWF() : CKvBuiltInPlotter(L"DWF", L"DWF", kKvFileDevice)
{
    setIdentity(dwfIdentity());
}

int CKvPlotterDWF::BeginDocument(CKvExportSettings& settings, const CKvString&, int, bool plotToFile,
                                 const CKvString& fileName)
{
    return exportDocument(settings, plotToFile, fileName, CKvExport::kDWF);
}

void CKvPlotterDWF::CreateMediaMap(CKvPlPlotConfigImp* config)
{
    loadTable(config, KvBuiltInMediaTables::dwf, "CKvPlotterDWF");
}

CKvPlotterDWFx::CKvPlotterDWFx() : CKvBuiltInPlotter(L"DWFx", L"DWFx", kKvFileDevice)
{
    // A copy, so the shared DWF identity stays intact. Only extension and filter differ: driver
    // name, configuration type and both aliases remain those of DWF, and a change to them in
    // dwfIdentity reaches this device too.
    Identity identity = dwfIdentity();
    identity.extension = "dwfx";
    identity.filter = "DWFx (*.dwfx)&*.dwfx&&";
    setIdentity(identity);
}

int CKvPlotterDWFx::BeginDocument(CKvExportSettings& settings, const CKvString&, int, bool plotToFile,
                                  const CKvString& fileName)
{
    return exportDocument(settings, plotToFile, fileName, CKvExport::kDWFx);
}

void CKvPlotterDWFx::CreateMediaMap(CKvPlPlotConfigImp* config)
{
    // The DWFx papers are the DWF papers, shown with the DWF device's texts.
    loadTable(config, KvBuiltInMediaTables::dwf, "CKvPlotterDWF");
}

CKvPlotterSVG::CKvPlotterSVG() : CKvBuiltInPlotter(L"SVG", L"SVG", kKvFileDevice)
{
    setIdentity({"svg",
                 "SVG (*.svg)&*.svg&&",
                 QT_TRANSLATE_NOOP("CKvPlot", "Scalable Vector Graphics (SVG)"),
                 OdDbPlotSettingsValidator2PE::kSVG,
                 {}});
}

int CKvPlotterSVG::BeginDocument(CKvExportSettings& settings, const CKvString&, int, bool plotToFile,
                                 const CKvString& fileName)
{
    return exportDocument(settings, plotToFile, fileName, CKvExport::kSVG);
}

void CKvPlotterSVG::CreateMediaMap(CKvPlPlotConfigImp* config)
{
    // Uses the DWF rows but names its own context, unlike DWFx, so the paper texts of SVG are kept
    // apart from those of DWF.
    loadTable(config, KvBuiltInMediaTables::dwf, "CKvPlotterSVG");
}

// The DWF, DWFx, PDF and SVG devices hand vectors to their export; JPG and PNG draw raster images.
bool CKvPlotterDWF::IsVectorPlotter()
{
    return true;
}

bool CKvPlotterDWFx::IsVectorPlotter()
{
    return true;
}

bool CKvPlotterSVG::IsVectorPlotter()
{
    return true;
}
