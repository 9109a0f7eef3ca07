#ifndef KV_STOPPABLE_PREVIEW_PLOTTER_H
#define KV_STOPPABLE_PREVIEW_PLOTTER_H

#include "KvPreviewPlotter.h"

// The preview plotter of dialog previews: a render on a worker thread stops as soon as the
// stop flag (written by another thread) is raised. The flag goes down to every draw
// context that the plotter's device makes; the hardware-acceleration flag decides whether
// that device draws with GL.
class KVEXPORT_API CKvStoppablePreviewPlotter : public CKvPreviewPlotter
{
public:
    CKvStoppablePreviewPlotter(CKvPlotterBase* compatible, std::atomic<bool>* stopFlag, double dpiScale,
                               bool hwAcceleration);
    ~CKvStoppablePreviewPlotter() override;

    CKvVectorizeDevice* CreatePlotDevice(const Options& options) override;
    void SetStopFlag(std::atomic<bool>* stopFlag) override;
    // Keeps this plotter's own flag; the preview plotter's flag stays false.
    void EnableHwAcceleration(bool on) override;
    std::atomic<bool>* GetAbortFlag() override;

    bool IsStoppableHwAccelerationEnabled() const { return m_hwAcceleration; }

private:
    std::atomic<bool>* m_stopFlag;
    bool m_hwAcceleration;
};

// The plotter of the small preview: it draws on the compatible device's paper at the DPI it
// is given (the page setup's custom resolution), not at the device's own.
class KVEXPORT_API CKvStoppableSmallPreviewPlotter : public CKvStoppablePreviewPlotter
{
public:
    CKvStoppableSmallPreviewPlotter(CKvPlotterBase* compatible, std::atomic<bool>* stopFlag);

    void AdjustCompatiblePaper(const CKvExportSettings::Paper& paper, OdDbPlotSettings::PlotRotation rotation,
                               const CKvString& canonicalMediaName, OdDbPlotSettings::ShadePlotResLevel level,
                               const DPI& dpi, CKvExportSettings::Paper& adjustedPaper,
                               DPI& adjustedDpi) override;
};

#endif
