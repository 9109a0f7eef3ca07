#include "KvBuiltInPlotters.h"

#include "KvPlCustomProperties.h"
#include "KvPlPlotConfig.h"
#include "KvPlPlotConfigImp.h"

CKvBuiltInPlotter::CKvBuiltInPlotter(const CKvString& name, OdDbPlotSettingsValidator2PE::StdConfigs type,
                                     const CKvString& extension)
    : CKvPlotterBase(name, kKvFileDevice)
{
    SetConfigType(type);
    CKvPlPlotConfigImp* config = GetPlotConfigImp();
    config->SetPlotToFileCapability(CKvPlPlotConfig::kMustPlotToFile);
    config->SetDefaultFileExtension(extension, CKvString());
    CKvPlCustomPropertiesImpl* properties = static_cast<CKvPlCustomPropertiesImpl*>(GetCustomProperties());
    properties->SetDPI(600);
    properties->SetMaxDPI(4800);
    properties->SetMinDPI(100);
}

CKvPlotterDWF::CKvPlotterDWF() : CKvBuiltInPlotter(L"DWF", OdDbPlotSettingsValidator2PE::kDWF6ePlot, L"dwf")
{
    addAliasName(L"DWF6 ePlot.pc3");
    addAliasName(L"DWFx ePlot (XPS Compatible).pc3");
}

CKvPlotterPDF::CKvPlotterPDF() : CKvBuiltInPlotter(L"PDF", OdDbPlotSettingsValidator2PE::kPDF, L"pdf")
{
    addAliasName(L"DWG To PDF.pc3");
    addAliasName(L"AutoCAD PDF (General Documentation).pc3");
    addAliasName(L"AutoCAD PDF (High Quality Print).pc3");
    addAliasName(L"AutoCAD PDF (Smallest File).pc3");
    addAliasName(L"AutoCAD PDF (Web and Mobile).pc3");
}

bool CKvPlotterPDF::isPDF() const
{
    return true;
}

void CKvPlotterPDF::getBuildInPdfPropertyMap(std::map<CKvString, CKvString>& options, bool)
{
    // The PDF publish options arrive with the PDF device itself; until then there are none.
    options.clear();
}

CKvPlotterJPG::CKvPlotterJPG() : CKvBuiltInPlotter(L"JPG", OdDbPlotSettingsValidator2PE::kJPG, L"jpg")
{
    addAliasName(L"PublishToWeb JPG.pc3");
}

CKvPlotterPNG::CKvPlotterPNG() : CKvBuiltInPlotter(L"PNG", OdDbPlotSettingsValidator2PE::kPNG, L"png")
{
    addAliasName(L"PublishToWeb PNG.pc3");
}

CKvPlotterSVG::CKvPlotterSVG() : CKvBuiltInPlotter(L"SVG", OdDbPlotSettingsValidator2PE::kSVG, L"svg") {}

// The DWF, PDF and SVG devices hand vectors to their export; JPG and PNG draw raster images.
bool CKvPlotterDWF::IsVectorPlotter()
{
    return true;
}

bool CKvPlotterPDF::IsVectorPlotter()
{
    return true;
}

bool CKvPlotterSVG::IsVectorPlotter()
{
    return true;
}
