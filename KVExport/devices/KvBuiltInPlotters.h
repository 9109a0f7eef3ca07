#ifndef KV_BUILT_IN_PLOTTERS_H
#define KV_BUILT_IN_PLOTTERS_H

#include "KvPlotterBase.h"

#include "KvBitmapDevices.h"
#include "PdfExportParams.h"

#include <map>
#include <vector>

// The built-in file devices that the configuration manager lists: devices of type 1 that
// must plot to file, each with its own paper table, its standard configuration type and the
// foreign device-file names it accepts as aliases. Their resolution is 600 dots per inch,
// between 100 and 4800. They write the whole file inside BeginDocument; every other step of
// the plot protocol answers 0.
class KVEXPORT_API CKvBuiltInPlotter : public CKvPlotterBase
{
public:
    // The base gets the base name and type; the identity then gets the device name.
    CKvBuiltInPlotter(const CKvString& deviceName, const CKvString& baseName, KvDeviceType type);

    // Copies the paper; the resolution is the shade-plot resolution for the level from the
    // device's resolution and maximum and the page setup's custom resolution.
    void AdjustPaper(const CKvExportSettings::Paper& paper, OdDbPlotSettings::PlotRotation rotation,
                     const CKvString& canonicalMediaName, OdDbPlotSettings::ShadePlotResLevel level,
                     const DPI& dpi, CKvExportSettings::Paper& adjustedPaper, DPI& adjustedDpi) override;
    int BeginPlot(CKvPlPlotProgress* progress) override;
    int EndPlot() override;
    int EndDocument() override;
    int BeginPage(CKvPlPlotPageInfo& pageInfo, CKvPlPlotInfo& plotInfo, bool lastPage) override;
    int EndPage() override;
    int BeginGenerateGraphics() override;
    int BeginGenerateGraphics(CKvPlViewport*& viewport) override;
    int EndGenerateGraphics() override;

    // What makes one built-in device: the source texts are translated in the context "CKvPlot".
    struct Identity
    {
        const char* extension;
        const char* filter;
        const char* driverName;
        OdDbPlotSettingsValidator2PE::StdConfigs configType;
        std::vector<const char*> aliases;
    };

protected:
    void setIdentity(const Identity& identity);
    // The vector devices' document step: 4 unless plotting to a named file, else the
    // export's answer as 0 or 4.
    static int exportDocument(CKvExportSettings& settings, bool plotToFile, const CKvString& fileName,
                              int format);
};

class KVEXPORT_API CKvPlotterDWF : public CKvBuiltInPlotter
{
public:
    CKvPlotterDWF();
    int BeginDocument(CKvExportSettings& settings, const CKvString& documentName, int copies, bool plotToFile,
                      const CKvString& fileName) override;
    bool IsVectorPlotter() override;
    void CreateMediaMap(CKvPlPlotConfigImp* config) override;
};

// Not listed by the configuration manager: the host makes it for DWFx output.
class KVEXPORT_API CKvPlotterDWFx : public CKvBuiltInPlotter
{
public:
    CKvPlotterDWFx();
    int BeginDocument(CKvExportSettings& settings, const CKvString& documentName, int copies, bool plotToFile,
                      const CKvString& fileName) override;
    bool IsVectorPlotter() override;
    void CreateMediaMap(CKvPlPlotConfigImp* config) override;
};

class KVEXPORT_API CKvPlotterSVG : public CKvBuiltInPlotter
{
public:
    CKvPlotterSVG();
    int BeginDocument(CKvExportSettings& settings, const CKvString& documentName, int copies, bool plotToFile,
                      const CKvString& fileName) override;
    bool IsVectorPlotter() override;
    void CreateMediaMap(CKvPlPlotConfigImp* config) override;
};

// The PDF device. Its publish options live as decimal texts in the custom map of its device
// data and in the host profile group "pdf_publish_options_group".
class KVEXPORT_API CKvPlotterPDF : public CKvBuiltInPlotter
{
public:
    typedef std::map<CKvString, CKvString> OptionMap;

    // The aliases of the foreign PDF configurations only while the host's alias switch is on
    // now.
    CKvPlotterPDF();
    // Each layout with its page setup when the job has one per layout, else the first layout
    // with the first page setup; the publish options become the job's PDF parameters when
    // the option map holds "vector_quality".
    int BeginDocument(CKvExportSettings& settings, const CKvString& documentName, int copies, bool plotToFile,
                      const CKvString& fileName) override;
    bool IsVectorPlotter() override;
    bool isPDF() const override;
    void CreateMediaMap(CKvPlPlotConfigImp* config) override;

    // Empties the map and fills all ten options: from the profile when it holds the options
    // and either force is set or the map held "vector_quality" before; true then. Else the
    // defaults, and false.
    static bool getBuildInPdfPropertyMap(OptionMap& options, bool force);
    // Writes the ten options to the profile as integers (and the layer option to the open
    // drawing); missing keys are added to the map with empty text.
    static void setBuildInPdfProperty(OptionMap& options);
    // The PDF parameter block the options describe; missing keys are added with empty text.
    static TD_PDF_2D_EXPORT::PDFExportParams pdfExportParams(OptionMap& options);
};

// The raster built-ins: each is its own drawing device, renders the job into its image and
// saves the image in the format named by its device name.
class KVEXPORT_API CKvBuiltInBitmapPlotter : public CKvBuiltInPlotter, public CKvGDIBitmapDevice
{
public:
    CKvBuiltInBitmapPlotter(const CKvString& deviceName, const CKvString& baseName, KvDeviceType type);

    // Owned by the configuration manager, not by references of the drawing kernel.
    void addRef() override {}
    void release() override {}

    void PlotterCreate() override;
    void PlotterDestroy() override;
    // Renders the job's layout into the image and writes the job's file; the arguments after
    // the settings are not read.
    int BeginDocument(CKvExportSettings& settings, const CKvString& documentName, int copies, bool plotToFile,
                      const CKvString& fileName) override;
    int EndDocument() override;
    void AdjustBeforeUpdate(CKvVectorizeDevice& device, CKvViewDrawContext& context, CKvViewDrawInfo& info,
                            CKvView& view) override;

    CKvViewDrawContext* CreateDrawContext(int kind, void* painter, int level) const override;
    void Update(double width, double height, bool initial) override;
    // Paints the print stamp over the drawing before the painter ends.
    void EndDeviceUpdate() override;
    using CKvGDIBitmapDevice::AdjustBeforeUpdate;
};

class KVEXPORT_API CKvPlotterJPG : public CKvBuiltInBitmapPlotter
{
public:
    CKvPlotterJPG();
    void CreateMediaMap(CKvPlPlotConfigImp* config) override;
};

class KVEXPORT_API CKvPlotterPNG : public CKvBuiltInBitmapPlotter
{
public:
    CKvPlotterPNG();
    void CreateMediaMap(CKvPlPlotConfigImp* config) override;
};

#endif
