#ifndef KV_PREVIEW_PLOTTER_H
#define KV_PREVIEW_PLOTTER_H

#include "KvExportDefs.h"
#include "KvPlotterBase.h"

#include "DbPlotSettings.h"
#include "KvMutex.h"
#include "RxObject.h"

#include <QImage>
#include <QVector>

#include <atomic>

class CKvVectorizeDevice;
class QGraphicsEffect;

// The output device of previews: the plot engine drives it like any device, but it draws
// the page into an image. It imitates its compatible device (the device the page setup
// will print on): the preview's paper and resolution are those that device would use,
// times the DPI scale, reduced so that the page stays near 10000 pixels a side.
//
// The page is drawn in BeginDocument by a preview bitmap device made for the document;
// EndDocument keeps a copy of its image and lets the device go. Used by one thread at a time.
class KVEXPORT_API CKvPreviewPlotter : public CKvPlotterBase
{
public:
    // The facts of one screen: physical DPI and size in pixels.
    struct ScreenParameters
    {
        unsigned dpiX = 0, dpiY = 0, width = 0, height = 0;
    };

    CKvPreviewPlotter(CKvPlotterBase* compatible, double previewScale, double dpiScale);
    ~CKvPreviewPlotter() override;

    void PlotterCreate() override;
    void PlotterDestroy() override;
    // The job's settings are copied; the device then always reads the copy.
    void SetExportSettings(CKvExportSettings* settings) override;
    void Prepare(const CKvString& fileName, bool plotToFile) override;
    void AdjustPaper(const CKvExportSettings::Paper& paper, OdDbPlotSettings::PlotRotation rotation,
                     const CKvString& canonicalMediaName, OdDbPlotSettings::ShadePlotResLevel level,
                     const DPI& dpi, CKvExportSettings::Paper& adjustedPaper, DPI& adjustedDpi) override;
    int BeginPlot(CKvPlPlotProgress* progress) override;
    int EndPlot() override;
    // Draws the page; 0, or 4 without a device or for a page of no size.
    int BeginDocument(CKvExportSettings& settings, const CKvString& documentName, int copies, bool plotToFile,
                      const CKvString& fileName) override;
    // Keeps the drawn image; 0, or 4 without a device.
    int EndDocument() override;
    int BeginPage(CKvPlPlotPageInfo& pageInfo, CKvPlPlotInfo& plotInfo, bool lastPage) override;
    int EndPage() override;
    int BeginGenerateGraphics() override;
    int BeginGenerateGraphics(CKvPlViewport*& viewport) override;
    int EndGenerateGraphics() override;
    CKvVectorizeDevice* CreatePlotDevice(const Options& options) override;
    void AdjustBeforeUpdate(CKvVectorizeDevice& device, CKvViewDrawContext& context, CKvViewDrawInfo& info,
                            CKvView& view) override;

    // The compatible device's AdjustPaper.
    virtual void AdjustCompatiblePaper(const CKvExportSettings::Paper& paper,
                                       OdDbPlotSettings::PlotRotation rotation,
                                       const CKvString& canonicalMediaName,
                                       OdDbPlotSettings::ShadePlotResLevel level, const DPI& dpi,
                                       CKvExportSettings::Paper& adjustedPaper, DPI& adjustedDpi);
    // The DPI a preview of the plot info's validated page setup is drawn at.
    virtual DPI ComputeCompatibleDPI(CKvPlPlotInfo& info);
    // Nothing here; the stoppable plotters keep the flag.
    virtual void SetStopFlag(std::atomic<bool>* stopFlag);
    virtual void SetDPIScale(double scale);
    virtual void SetCompatiblePlotDevice(CKvPlotterBase* device);
    virtual void EnableHwAcceleration(bool on);
    // The flag that stops a render; null here.
    virtual std::atomic<bool>* GetAbortFlag();
    // Nothing here: the owner keeps the plotter.
    virtual void addRef();
    virtual void release();

    // The last kept page (never null; the image may be null).
    QImage* GetImage() { return &m_image; }
    // The page of the running document while its device holds it, else a null image: what
    // the document has drawn so far.
    QImage GetDocumentImage() const;
    // Hands the kept page over and forgets it.
    void ReleaseImage(QImage* out);
    void SetPreviewScale(double scale) { m_previewScale = scale; }
    double GetPreviewScale() const { return m_previewScale; }
    // The preview scale of the running (or last) render: the preview scale, reduced for a
    // pixel paper above the size cap.
    double GetRenderPreviewScale() const { return m_renderPreviewScale; }
    double GetDPIScale() const { return m_dpiScale; }
    CKvPlotterBase* GetCompatiblePlotDevice() const { return m_compatible; }
    bool IsHwAccelerationEnabled() const { return m_hwAcceleration; }
    // The DPI the compatible device gave in the last AdjustPaper, before any scaling.
    DPI GetCompatibleDeviceDPI() const { return m_compatibleDpi; }
    CKvExportSettings& GetExportSettingsCopy() { return m_settings; }
    const CKvExportSettings& GetExportSettingsCopy() const { return m_settings; }
    // Whether the last render was stopped by its stop flag before the page was complete.
    bool WasStopped() const { return m_stopped; }
    void DrawTestGeometry(const QRectF&, const QRectF&) {}

    // The size cap of a page: the factor (at most 1) that keeps the average of its two
    // sides near 10000 pixels; 1 for a page of no size or one that is not finite.
    static double SizeCapFactor(double widthPixels, double heightPixels);
    // The size and physical DPI of the tallest screen.
    static void GetScreenParameters(unsigned& dpiX, unsigned& dpiY, unsigned& width, unsigned& height);
    // Of the default screen (first entry) and the screens in order (the rest), the tallest:
    // a later screen wins only when it is strictly taller.
    static ScreenParameters TallestScreen(const QVector<ScreenParameters>& screens);
    // The image drawn with the effect around it, extent × 2.25 pixels larger; drawn on the
    // application's thread (a caller on another thread waits for it, through a blocking
    // queued call). The effect is taken:
    // it ends with the drawing's scene.
    static QImage applyEffectToImage(QImage image, QGraphicsEffect* effect, int extent);
    // Locks the process-wide graphics-scene mutex until the locker ends.
    static CKvMutex::Locker LockQGraphicsScene();
    // A stop flag as a job's abort flag (its one byte; the drawing layer reads a job's flag
    // with atomic loads).
    static volatile bool* JobAbortFlag(std::atomic<bool>* stopFlag);

protected:
    // The fields a preview device reads whenever it makes a context.
    double& renderPreviewScaleField() { return m_renderPreviewScale; }
    bool& previewHwAccelerationField() { return m_hwAcceleration; }

private:
    // The render once the device is made: size, palette, the page drawn.
    int renderPage(CKvExportSettings& settings);

    OdSmartPtr<CKvVectorizeDevice> m_device;
    QImage m_image;
    CKvPlotterBase* m_compatible;
    CKvExportSettings m_settings;
    double m_previewScale;
    double m_dpiScale;
    bool m_hwAcceleration = false;
    DPI m_compatibleDpi;
    double m_renderPreviewScale;
    bool m_stopped = false;
    OdDbPlotSettingsPtr m_rotationSetup;

    static CKvMutex graphicsSceneMutex;
};

#endif
