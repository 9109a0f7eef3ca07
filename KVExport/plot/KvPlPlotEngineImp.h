#ifndef KV_PL_PLOT_ENGINE_IMP_H
#define KV_PL_PLOT_ENGINE_IMP_H

#include "KvPlPlotEngine.h"
#include "KvPlPlotReactor.h"
#include "KvPlotterRef.h"

// The publish engine: each step first tells the plot reactors, then hands the step to the
// engine's device. The document step also makes sure that the engine plots on the
// validated device, completes the output file name with the device's extension, builds the
// job's CKvExportSettings and lets the device apply its custom properties and paper.
//
// Without a device (none current when the engine was made) every step still tells the
// reactors and then answers 417. A reactor may end a step
// by throwing OdEdCancel; the device is then not called.
class KVEXPORT_API CKvPlPlotEngineImp : public CKvPlPlotEngine
{
public:
    enum
    {
        kNoDevice = 417
    };

    CKvPlPlotEngineImp();

    int beginPlot(CKvPlPlotProgress* progress, void* reserved = nullptr) override;
    int endPlot(void* reserved = nullptr) override;
    int beginDocument(CKvPlPlotInfo& info, const CKvString& documentName, void* hairline, int copies,
                      bool plotToFile, const CKvString& fileName, bool clip) override;
    int endDocument(void* reserved = nullptr) override;
    int beginPage(CKvPlPlotPageInfo& pageInfo, CKvPlPlotInfo& info, bool lastPage,
                  void* reserved = nullptr) override;
    int endPage(void* reserved = nullptr) override;
    int beginGenerateGraphics(void* reserved = nullptr) override;
    int beginGenerateGraphics(CKvPlViewport*& viewport, void* reserved = nullptr) override;
    int endGenerateGraphics(void* reserved = nullptr) override;
    // Deletes the engine.
    void destroy() override;
    bool isBackgroundPackaging() const override;

    virtual ~CKvPlPlotEngineImp();
    // The plot type that the reactors are told: 2 for background packaging, else 0.
    virtual CKvPlPlotReactor::PlotType getPlotType() const;

    // The engine holds a reference to its device (the manager still owns it), so that a
    // refresh of the device lists during the run cannot free it.
    void SetPlotter(CKvPlotterBase* device) { m_device.reset(device); }
    CKvPlotterBase* GetPlotter() const { return m_device.get(); }

    // The output file name of a plot to a file: a name without suffix gets "." and the
    // extension; an empty name, one with any suffix, or an empty extension leave it as it is.
    static CKvString completeFileName(const CKvString& fileName, const CKvString& extension);

private:
    CKvPlotterRef m_device;
    CKvPlPlotProgress* m_progress = nullptr;
    // The job's abort flag: a device that catches the user's cancel sets it, and the run
    // is then reported as cancelled rather than failed.
    volatile bool m_abort = false;
};

#endif
