#ifndef KV_EXPORT_SETTINGS_H
#define KV_EXPORT_SETTINGS_H

#include "KvExportDefs.h"

#include "AbstractViewPE.h"
#include "DbPlotSettings.h"
#include "DbPlotSettingsValidatorPE.h"
#include "Ge/GeBoundBlock3d.h"
#include "Ge/GeMatrix3d.h"
#include "Ge/GePoint2d.h"
#include "Ge/GePoint3d.h"
#include "Gs/GsDCRectDouble.h"
#include "Gs/GsPageParams.h"
#include "KvHairlineModule.h"
#include "KvString.h"
#include "OdArray.h"

#include <QMarginsF>
#include <QMetaType>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSizeF>

#include <memory>

class CKvPlPlotConfig;
namespace KvProgressorUtils
{
class Progressor;
}
class CKvPlotterBase;
class CKvSelectionSet;
class CKvVectorizeDevice;
class CKvView;
class CKvViewDrawContext;
class CKvViewDrawInfo;
class OdGiContextForDbDatabase;
class OdGsDevice;
class OdDbDatabase;
namespace TD_PDF_2D_EXPORT
{
struct PDFExportParams;
}

// A resolution in dots per inch.
struct DPI
{
    double x = 0.0;
    double y = 0.0;
};

// One output job: the layouts and page setups plotted, the output file, the resolution and
// paper, scale, rotation, plot styles, shading, clipping and PDF options, and the flag by
// which a user asks to abort. Made by the plot engine, the previews, the print dialog and
// the host; read by the devices and the export roads.
//
// Paper rectangles are in the paper's units with y growing downward. Paper units are those
// of OdDbPlotSettings::PlotPaperUnits (0 inches, 1 millimetres, 2 pixels); -1 means none.
class KVEXPORT_API CKvExportSettings
{
public:
    class IntermediatePaper;

    // A paper: the whole sheet and the printable page inside it, both in one unit. The
    // gaps between the two are the margins.
    class KVEXPORT_API Paper
    {
    public:
        // Both rectangles zero, no units.
        Paper() = default;
        Paper(const QRectF& sheet, const QRectF& page, int units)
            : m_sheet(sheet), m_page(page), m_units(units)
        {
        }
        // Sheet (0, 0, width, height) and the page inside the paper's margins.
        explicit Paper(const IntermediatePaper& paper);
        // The paper of a page setup, turned by its rotation, in its paper units.
        explicit Paper(const OdDbPlotSettings& settings);

        bool hasUnits() const { return m_units != -1; }
        int units() const { return m_units; }

        // Width, height, size and rectangle of the sheet (never of the page).
        double width() const { return m_sheet.width(); }
        double height() const { return m_sheet.height(); }
        QSizeF size() const { return m_sheet.size(); }
        operator QRectF() const { return m_sheet; }

        const QRectF& sheet() const { return m_sheet; }
        QRectF paper() const { return m_sheet; }
        QRectF page() const { return m_page; }
        void setPaper(const QRectF& sheet) { m_sheet = sheet; }
        void setPage(const QRectF& page) { m_page = page; }

        double leftMargin() const;
        double topMargin() const;
        double rightMargin() const;
        double bottomMargin() const;
        // In the order left, bottom, right, top.
        void margins(double& left, double& bottom, double& right, double& top) const;
        // Places the page inside the sheet; takes left, bottom, right, top.
        void setMargins(double left, double bottom, double right, double top);
        void setMargins(const QMarginsF& margins);

        // The sheet as whole numbers: corners (qRound(x), qRound(y)) and
        // (qRound(x + width) - 1, qRound(y + height) - 1).
        QRect toRect() const;
        // A copy in other units: x and widths with dpi.x, y and heights with dpi.y.
        Paper toUnits(OdDbPlotSettings::PlotPaperUnits units, const DPI& dpi) const;
        // The paper as another type; OdGsPageParams is provided.
        template <typename T> T as() const;

        bool operator==(const Paper& other) const
        {
            return m_sheet == other.m_sheet && m_page == other.m_page && m_units == other.m_units;
        }
        bool operator!=(const Paper& other) const { return !(*this == other); }

    private:
        QRectF m_sheet;
        QRectF m_page;
        int m_units = -1;
    };

    // A device's paper between a plot configuration and a Paper: name, size, margins (in
    // the order of OdDbPlotSettingsValidator2PE::Margins: left, bottom, right, top), units
    // and the rotation it was asked for.
    class KVEXPORT_API IntermediatePaper
    {
    public:
        IntermediatePaper() = default;
        IntermediatePaper(const CKvString& canonicalName, const OdGePoint2d& size,
                          OdDbPlotSettings::PlotRotation rotation,
                          OdDbPlotSettingsValidator2PE::Margins margins,
                          OdDbPlotSettings::PlotPaperUnits units);
        // The paper as the configuration gives it for that name and rotation; a name it
        // does not know leaves size and margins zero and no units.
        IntermediatePaper(const CKvString& canonicalName, OdDbPlotSettings::PlotRotation rotation,
                          CKvPlPlotConfig* config);

        CKvString canonicalName() const { return m_canonicalName; }
        double width() const { return m_width; }
        double height() const { return m_height; }
        int units() const { return m_units; }
        OdDbPlotSettings::PlotRotation rotation() const { return m_rotation; }
        double leftMargin() const { return m_margins.left; }
        double bottomMargin() const { return m_margins.bottom; }
        double rightMargin() const { return m_margins.right; }
        double topMargin() const { return m_margins.top; }
        // (0, 0, width, height)
        QRectF paper() const;
        // (left, top, width - left - right, height - bottom - top)
        QRectF page() const;

    private:
        CKvString m_canonicalName;
        double m_width = 0.0;
        double m_height = 0.0;
        OdDbPlotSettingsValidator2PE::Margins m_margins = {0.0, 0.0, 0.0, 0.0};
        int m_units = -1;
        OdDbPlotSettings::PlotRotation m_rotation = OdDbPlotSettings::k0degrees;
    };

    // --- construction ---------------------------------------------------------------------
    // A job for the layout and page setup (either may be null): the two start the job's
    // layout and page-setup lists, and paper, origin, rotation, scale and the rest come from
    // the page setup. A layout id of an object that is not a layout, or a layout that shows
    // no viewport, gives a job without a view (it does not throw).
    CKvExportSettings(OdDbObjectId layoutId, const OdDbPlotSettings* plotSettings, const CKvString& fileName,
                      bool isPlot, volatile bool* abortFlag);
    // Default fields, then assignment: the copy keeps its own pixel-device scale factor
    // (1.0) and hairline data (default).
    CKvExportSettings(const CKvExportSettings& other);
    // Copies the source; its page setups are copied into new objects that belong to no
    // drawing (null entries dropped). The pixel-device scale factor and the hairline data
    // are not copied.
    CKvExportSettings& operator=(const CKvExportSettings& other);
    ~CKvExportSettings();

    // --- file and resolution ----------------------------------------------------------------
    const CKvString& GetFileName() const { return m_fileName; }
    DPI GetDPI() const { return m_dpi; }
    void GetDPI(double& x, double& y) const;
    // Each value cut toward zero.
    void GetDPI(unsigned int& x, unsigned int& y) const;
    void SetDPI(double x, double y);
    void SetDPI(const DPI& dpi) { m_dpi = dpi; }

    // --- paper --------------------------------------------------------------------------------
    const Paper& GetPaper() const { return m_paper; }
    // Converted with the job's resolution.
    Paper GetPaper(OdDbPlotSettings::PlotPaperUnits units) const;
    // Takes both rectangles, and the units unless the paper has none.
    void SetPaper(const Paper& paper);
    // The sheet in pixels as a device rectangle, flipped in y: min (x, y + height),
    // max (x + width, y).
    OdGsDCRectDouble GetDCPaperRect() const;
    // The paper of the job's first page setup, which must exist.
    Paper GetPaperFromDbSettings() const;
    Paper GetPaperFromDbSettings(OdDbPlotSettings::PlotPaperUnits units) const;
    static Paper GetPaperFromDbSettings(const OdDbPlotSettings& settings);

    // --- unit conversion ----------------------------------------------------------------------
    // Lengths in the first unit to the second: x with the horizontal resolution, y with the
    // vertical one. Equal units, or a unit outside 0 to 2, leave the values as they are.
    static void ConvertUnits(double& x, double& y, const OdDbPlotSettings::PlotPaperUnits& from,
                             const OdDbPlotSettings::PlotPaperUnits& to, DPI dpi);
    void ConvertUnits(double& x, double& y, const OdDbPlotSettings::PlotPaperUnits& from,
                      const OdDbPlotSettings::PlotPaperUnits& to) const;
    static double ConvertUnits(double value, const OdDbPlotSettings::PlotPaperUnits& from,
                               const OdDbPlotSettings::PlotPaperUnits& to, double dpi);
    QRectF ConvertUnits(const QRectF& rect, const OdDbPlotSettings::PlotPaperUnits& from,
                        const OdDbPlotSettings::PlotPaperUnits& to) const;
    static QRectF ConvertUnits(const QRectF& rect, const OdDbPlotSettings::PlotPaperUnits& from,
                               const OdDbPlotSettings::PlotPaperUnits& to, DPI dpi);
    static QRectF ConvertUnits(const QRectF& rect, const OdDbPlotSettings::PlotPaperUnits& from,
                               const OdDbPlotSettings::PlotPaperUnits& to, double dpiX, double dpiY);
    // Millimetres to device pixels at the job's resolution and back, in place.
    void MMToDeviceUnits(QRectF& rect) const;
    void DeviceUnitsToMM(QRectF& rect) const;
    void MMToDeviceUnits(QPointF& point) const;
    void MMToDeviceUnits(OdGePoint2d& point) const;
    void DeviceUnitsToMM(QPointF& point) const;
    void DeviceUnitsToMM(OdGePoint2d& point) const;
    // A millimetre rectangle one device pixel wider and higher (Inflate) or narrower and
    // lower (Deflate) at that resolution; its position stays.
    static void Inflate(const QRectF& rect, const DPI& dpi, QRectF& result);
    static void Deflate(const QRectF& rect, const DPI& dpi, QRectF& result);

    // --- plot settings of the job -------------------------------------------------------------
    bool IsPlotPlotstyle() const { return m_plotPlotStyles; }
    CKvString GetCurrentStyleSheet() const { return m_styleSheet; }
    const OdGePoint2d& GetOffset_mm() const { return m_offsetMm; }
    void SetOffset_mm(const OdGePoint2d& offset) { m_offsetMm = offset; }
    bool IsPrintLineweights() const { return m_printLineweights; }
    bool IsShowPlotStyles() const { return m_showPlotStyles; }
    OdDbPlotSettings::PlotRotation GetPlotRotation() const { return m_rotation; }
    double GetScaleFactor() const { return m_scale; }
    double GetPixelDeviceScaleFactor() const { return m_pixelDeviceScale; }
    void SetPixelDeviceScaleFactor(double factor) { m_pixelDeviceScale = factor; }
    OdDbPlotSettings::PlotType GetPlotType() const { return m_plotType; }
    bool IsScaledToFit() const { return m_scaledToFit; }
    void SetScaledToFit(bool fit) { m_scaledToFit = fit; }
    bool IsCentered() const { return m_centered; }
    OdDbPlotSettings::ShadePlotType GetShadePlotType() const { return m_shadePlot; }
    bool IsClippingEnabled() const { return m_clipping; }
    void EnableClipping(bool on) { m_clipping = on; }
    bool IsPlot() const { return m_isPlot; }
    bool IsMonochrome() const { return m_monochrome; }
    void SetMonochrome(bool on) { m_monochrome = on; }

    // --- layouts, page setups and selection ---------------------------------------------------
    // The first layout id, or the null id when the list is empty.
    OdDbObjectId GetLayoutId() const;
    void SetLayoutIdArray(const OdArray<OdDbObjectId>& layoutIds);
    void GetLayoutIdArray(OdArray<OdDbObjectId>& layoutIds) const;
    // The database of the first layout id; null for the null id.
    OdDbDatabase* GetDatabase() const;
    CKvSelectionSet* GetSelectionSet() const { return m_selectionSet; }
    void SetSelectionSet(CKvSelectionSet* selectionSet) { m_selectionSet = selectionSet; }
    // The first page setup (no reference taken), or null when the list is empty.
    OdDbPlotSettings* GetPlotSettings() const;
    // Shares the given page setups, in order (null entries kept).
    void SetPlotSettingsArray(const OdArray<OdSmartPtr<OdDbPlotSettings>>& plotSettings);
    void GetPlotSettingsArray(OdArray<OdSmartPtr<OdDbPlotSettings>>& plotSettings) const;

    // --- PDF options, abort and hairline -------------------------------------------------------
    // Holds a copy of the block, which must not be null.
    void SetPDFParameters(const TD_PDF_2D_EXPORT::PDFExportParams* params);
    // The held copy, or null.
    const TD_PDF_2D_EXPORT::PDFExportParams* GetPDFParameters() const { return m_pdfParams.get(); }
    // The borrowed flag that another thread sets to abort the job; may be null.
    void SetAbortFlag(volatile bool* abortFlag) { m_abortFlag = abortFlag; }
    volatile bool* GetAbortFlag() const { return m_abortFlag; }
    // A progressor lent to the job (not owned): the devices that draw the job report to it
    // unless they have one of their own.
    void SetProgressor(KvProgressorUtils::Progressor* progressor) { m_progressor = progressor; }
    KvProgressorUtils::Progressor* GetProgressor() const { return m_progressor; }
    const CKvHairlineModule::HairlineData& IsHairline() const { return m_hairline; }
    void SetHairline(CKvHairlineModule::HairlineData hairline) { m_hairline = hairline; }

    // --- plot transparency ------------------------------------------------------------------------
    // The rule below for the first page setup; false without one.
    bool UsePlotTransparency() const;
    // The host's override decides unless it is 1; with 1 the page setup's extended data of
    // "PLOTTRANSPARENCY" must hold the 32-bit integer 1 after the application name.
    static bool UsePlotTransparency(const OdDbPlotSettings* plotSettings);

    // --- the job's view --------------------------------------------------------------------------
    // The view protocol and the view object (a viewport, a view record or the host's graphics
    // view) of the job; null for a job without layout or page setup, or whose layout shows
    // no view.
    OdSmartPtr<OdAbstractViewPE> GetAbstractView() const { return m_viewProtocol; }
    OdRxObjectPtr GetVObject() const { return m_viewObject; }
    // Target, field width and field height of the job's view; zeros without a view.
    OdGePoint3d GetViewTarget() const;
    double GetViewFieldWidth() const;
    double GetViewFieldHeight() const;
    // The plot extents of the view in eye coordinates; false without a view protocol.
    bool ComputeGeomExtents(OdGeBoundBlock3d* extents) const;
    bool ComputeGeomExtents(bool, OdGeBoundBlock3d* extents);

    // --- plot area and view -------------------------------------------------------------------
    // The plot area of the job's plot type: centre (world), width and height (drawing
    // units, never negative). False, with the outputs untouched, when there is none: no
    // view, an empty or aborted extents computation, an empty printable-area outline.
    bool GetAreaToPlotProperties(OdGePoint3d& centre, double& width, double& height) const;
    // The plot area and the view that puts it on the printable page at the job's scale:
    // target, direction, up vector (normalised), field width and height, perspective flag.
    // pixelScale is the pixel-device scale factor. False when the job has no view; the
    // target and field are then, or when the numbers give no sound view (no plot area, no
    // printable page, a resolution of 0), left as the caller passed them.
    bool GetViewParameters(OdGePoint3d& areaCentre, double& areaWidth, double& areaHeight,
                           OdGePoint3d& target, OdGeVector3d& direction, OdGeVector3d& upVector,
                           double& fieldWidth, double& fieldHeight, bool& perspective,
                           double pixelScale) const;
    // The same with the job's pixel-device scale factor, without the plot area.
    bool GetViewParameters(OdGePoint3d& target, OdGeVector3d& direction, OdGeVector3d& upVector,
                           double& fieldWidth, double& fieldHeight, bool& perspective) const;
    // The plot area as a rectangle of the device rectangle's coordinates (y down); false
    // and the output untouched when the job gives no view.
    bool GetAreaToPlotDevUnits(const QRectF& deviceRect, QRectF& area) const;
    // The plot area as an x-y rectangle in world coordinates.
    bool GetAreaToPlotWCS(const QRectF& unused, QRectF& area) const;
    // The matrix that maps world points to the device rectangle (y down) for that view.
    static OdGeMatrix3d ComputeWorldToDeviceMatrix(const OdDbObjectId& unused, const OdGePoint3d& target,
                                                   const OdGeVector3d& direction,
                                                   const OdGeVector3d& upVector, double fieldWidth,
                                                   double fieldHeight, bool perspective,
                                                   const QRectF& deviceRect);

    // Aims the view that the job's layout shows now (the model layout's active viewport, a
    // paper layout's overall viewport) at the plot area, as the host does before it takes a
    // slide of what the layout shows. False, changing nothing, when the job gives no view.
    bool AimLayoutView() const;
    // Aims a copy of that view, which the job holds and shows from then on, in place of the
    // layout's own: the drawing is only read, so pages of one drawing can be set up at the
    // same time. The job's plot area and view come out as after AimLayoutView. False,
    // changing nothing, when the job gives no view.
    bool AimLayoutViewCopy();

    // --- plot area on the paper ------------------------------------------------------------------
    // Where a plot area of w by h drawing units lands on the job's paper: the shift (dx, dy)
    // of the view's target from the plot area's centre along the view's x and y axes, and
    // the field that the whole sheet shows, in drawing units. settingsUnits are the paper
    // units of the page setup (for the scale), pixelScale the pixel-device scale factor.
    // False, with the outputs untouched, when the numbers give no sound view: a plot area
    // or printable area of no size, a resolution of 0 where the paper must be converted,
    // a scale of 0 or anything not finite.
    bool PlaceAreaOnPaper(double w, double h, int settingsUnits, double pixelScale, double& dx, double& dy,
                          double& fieldWidth, double& fieldHeight) const;

    // --- setting a device up for the job -----------------------------------------------------
    // Erases the device's views and sets the job's layout up on it (for the model layout only
    // the view of the active viewport stays), sets the views' render modes from the shading,
    // loads the plot style table, aims the view at the plot area and sets the device's plot
    // area. context receives the device's drawing context.
    void SetupDeviceForPrinting(CKvVectorizeDevice* device,
                                OdSmartPtr<OdGiContextForDbDatabase>& context) const;
    // The render mode of every view but overall ones from the page setup's (model layout) or
    // each viewport's shading.
    static void SetupShadePlotType(OdGsDevice* device, OdDbObjectId layoutId,
                                   const OdDbPlotSettings* settings);
    void SetupShadePlotType(OdGsDevice* device, OdDbObjectId layoutId) const;
    // Loads the job's plot style table, looked for in the host's plot-style folder and then
    // next to the drawing. Only a bare ".ctb" or ".stb" file name is looked for.
    void SetupPlotstyles(OdGiContextForDbDatabase* context) const;
    // Aims the device's view (the active view of the model layout, the sheet's view of a
    // paper layout) at the plot area; a job that gives no view leaves the view as it is.
    void SetupView(CKvVectorizeDevice* device) const;
    // The device's plot area: the printable page in pixels, limited to the plot area when
    // clipping is on.
    void SetupClipRegion(CKvVectorizeDevice* device) const;
    // A hook for devices, called before each view is drawn: nothing here.
    void AdjustViewBeforeUpdateImpl(CKvPlotterBase& plotter, CKvVectorizeDevice& device,
                                    CKvViewDrawContext& context, CKvViewDrawInfo& drawInfo,
                                    CKvView& view) const;
    // Whether the name is a plot style table's own file name: not empty, no folder part,
    // and ".ctb" or ".stb" as its suffix (any case).
    static bool IsPlotStyleTableFileName(const CKvString& name);

    // --- shaded viewports -------------------------------------------------------------------------
    // The resolution for shaded viewports from the device resolution, the device's maximum,
    // the shade-plot resolution level and the custom resolution.
    static unsigned int GetShadeDPI(unsigned int dpi, unsigned int maxDpi,
                                    OdDbPlotSettings::ShadePlotResLevel level, int customDpi);
    // The same per axis, each input first rounded to a whole number.
    static DPI GetShadeDPI(const DPI& dpi, const DPI& maxDpi, OdDbPlotSettings::ShadePlotResLevel level,
                           const DPI& customDpi);

private:
    // A paper-units value that is no unit (the enumeration holds 0 to 3): what papers
    // without units (-1) are converted from and what a configuration leaves unfilled.
    static constexpr OdDbPlotSettings::PlotPaperUnits kNoPaperUnits =
        static_cast<OdDbPlotSettings::PlotPaperUnits>(3);

    void takePlotSettings(const OdDbPlotSettings& settings);
    // The view object, protocol and stored target for the job's layout and page setup.
    void chooseView(const OdDbPlotSettings& settings);
    void setView(OdRxObject* viewObject);
    // The printable-area outline of a layout plot.
    bool layoutPlotArea(OdGePoint3d& centre, double& width, double& height) const;
    // The plot extents of the view in its eye coordinates (see m_extents); false when the
    // view shows nothing or the pass was stopped.
    bool viewPlotExtents(const OdRxObject* view, OdGeBoundBlock3d& box) const;
    // The view that aims the layout's view at the plot area, and that view's record opened
    // so; false when the job gives no view.
    struct ViewAim
    {
        OdGePoint3d target;
        OdGeVector3d direction, up;
        double fieldWidth = 0.0, fieldHeight = 0.0;
        bool perspective = false;
    };
    bool layoutViewAim(OdDb::OpenMode mode, ViewAim& aim, OdDbObjectPtr& viewport) const;
    void releasePlotSettings();

    CKvString m_fileName;
    DPI m_dpi;
    Paper m_paper{QRectF(), QRectF(), OdDbPlotSettings::kPixels};
    bool m_plotPlotStyles = false;
    CKvString m_styleSheet;
    OdGePoint2d m_offsetMm;
    bool m_printLineweights = true;
    bool m_showPlotStyles = false;
    OdDbPlotSettings::PlotRotation m_rotation = OdDbPlotSettings::k0degrees;
    double m_scale = 1.0;
    double m_pixelDeviceScale = 1.0;
    OdDbPlotSettings::PlotType m_plotType = OdDbPlotSettings::kDisplay;
    OdSmartPtr<OdAbstractViewPE> m_viewProtocol;
    OdArray<OdDbObjectId> m_layoutIds;
    CKvSelectionSet* m_selectionSet = nullptr; // borrowed
    bool m_scaledToFit = true;
    bool m_centered = true;
    OdDbPlotSettings::ShadePlotType m_shadePlot = OdDbPlotSettings::kAsDisplayed;
    OdRxObjectPtr m_viewObject;
    OdArray<OdSmartPtr<OdDbPlotSettings>> m_plotSettings;
    bool m_clipping = true;
    bool m_isPlot = false;
    OdGePoint3d m_viewTarget;
    std::unique_ptr<TD_PDF_2D_EXPORT::PDFExportParams> m_pdfParams;
    bool m_monochrome = false;
    volatile bool* m_abortFlag = nullptr; // borrowed
    KvProgressorUtils::Progressor* m_progressor = nullptr; // borrowed
    CKvHairlineModule::HairlineData m_hairline;
    // The last plot extents found, for the view and its world-to-eye transform. Finding them
    // draws the whole view, and a job asks for them each time it places the view (aiming,
    // setting up the device, its clip): the drawing does not change while a job plots it, so
    // the box is kept and, for the same view turned the same way, moved by the change of its
    // target. A new view drops it.
    struct PlotExtents
    {
        const OdRxObject* view = nullptr;
        OdGeMatrix3d worldToEye;
        OdGeBoundBlock3d box;
    };
    mutable PlotExtents m_extents;
};

template <> KVEXPORT_API OdGsPageParams CKvExportSettings::Paper::as<OdGsPageParams>() const;

Q_DECLARE_METATYPE(CKvExportSettings::IntermediatePaper)
Q_DECLARE_METATYPE(CKvExportSettings::Paper)

#endif
