/*
 * Creates the stoppable bitmap device when the base plotter supplies none, and keeps the stop flag
 * and acceleration switch which that device reads by reference. Changes made through the setters
 * therefore reach contexts that an existing device makes later. The small variant also fixes the
 * resolution to the requested one.
 */
#include "KvStoppablePreviewPlotter.h"

#include "KvStoppablePreviewBitmapDevice.h"

CKvStoppablePreviewPlotter::CKvStoppablePreviewPlotter(CKvPlotterBase* compatible,
                                                       std::atomic<bool>* stopFlag, double dpiScale,
                                                       bool hwAcceleration)
    : CKvPreviewPlotter(compatible, 1.0, dpiScale), m_stopFlag(stopFlag), m_hwAcceleration(hwAcceleration)
{
}

CKvStoppablePreviewPlotter::~CKvStoppablePreviewPlotter() = default;

CKvVectorizeDevice* CKvStoppablePreviewPlotter::CreatePlotDevice(const Options& options)
{
    // The qualified call bypasses virtual dispatch, and a device it returns is passed on
    // unchanged, without this plotter's stop flag.
    if (CKvVectorizeDevice* device = CKvPlotterBase::CreatePlotDevice(options))
        return device;
    CKvStoppablePreviewBitmapDevice* device = new CKvStoppablePreviewBitmapDevice(
        m_stopFlag, m_hwAcceleration, this, renderPreviewScaleField(), previewHwAccelerationField());
    // The device has two bases, QObject first, so the cast selects the bitmap device part and the
    // pointer is adjusted to it.
    return static_cast<CKvPreviewBitmapDevice*>(device);
}

void CKvStoppablePreviewPlotter::SetStopFlag(std::atomic<bool>* stopFlag)
{
    m_stopFlag = stopFlag;
}

void CKvStoppablePreviewPlotter::EnableHwAcceleration(bool on)
{
    m_hwAcceleration = on;
}

std::atomic<bool>* CKvStoppablePreviewPlotter::GetAbortFlag()
{
    return m_stopFlag;
}

CKvStoppableSmallPreviewPlotter::CKvStoppableSmallPreviewPlotter(CKvPlotterBase* compatible,
                                                                 std::atomic<bool>* stopFlag)
    : CKvStoppablePreviewPlotter(compatible, stopFlag, 1.0, true)
{
}

void CKvStoppableSmallPreviewPlotter::AdjustCompatiblePaper(
    const CKvExportSettings::Paper& paper, OdDbPlotSettings::PlotRotation rotation,
    const CKvString& canonicalMediaName, OdDbPlotSettings::ShadePlotResLevel level, const DPI& dpi,
    CKvExportSettings::Paper& adjustedPaper, DPI& adjustedDpi)
{
    // The base method writes its DPI into a scratch copy, while its adjusted paper is kept. If 300
    // is requested and the base answers 600, the caller still gets 300.
    DPI scratch = adjustedDpi;
    CKvPreviewPlotter::AdjustCompatiblePaper(paper, rotation, canonicalMediaName, level, dpi, adjustedPaper,
                                             scratch);
    adjustedDpi = dpi;
}
