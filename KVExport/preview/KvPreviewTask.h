#ifndef KV_PREVIEW_TASK_H
#define KV_PREVIEW_TASK_H

#include "KvExportDefs.h"
#include "KvPlotterRef.h"
#include "KvPreviewParameters.h"
#include "KvPreviewTypes.h"
#include "KvQtPrintSettings.h"
#include "KvRenderThreadLocals.h"
#include "KvRenderThreadResult.h"
#include "KvStaticWorkerLocals.h"

#include "KvWorkerTask.h"

#include <QImage>
#include <QSize>

struct DPI;

// One request for a preview picture of a page setup, run on the dialog-preview pool. The
// task keeps its own copy of the request: the dialog's page setup (whose preview-aborted
// flag is the request's stop flag), the parameters, the target size or scale and the kind
// of preview; on the worker thread it renders the current layout of that page setup and
// sends its result with finished().
//
// The application thread makes and fills the task (set) before it is queued, and may stop
// it at any time (stopPreviewRendering); everything else runs on the worker thread. The
// compatible device of the render is the configuration manager's current device as set()
// found it: the task holds a reference on it, so a refresh of the device lists cannot free it
// while the render runs.
class KVEXPORT_API CKvPreviewTask : public CKvWorkerTask, public TKvStaticWorkerLocals<CKvRenderThreadLocals>
{
    Q_OBJECT

public:
    typedef KvPreviewRender::RenderFlags RenderFlags;
    static constexpr RenderFlags RenderNormal = KvPreviewRender::RenderNormal;
    static constexpr RenderFlags RenderHardware = KvPreviewRender::RenderHardware;
    static constexpr RenderFlags RenderSmall = KvPreviewRender::RenderSmall;

    CKvPreviewTask();
    ~CKvPreviewTask() override;

    // The dialog-model form: the model's page setup rendered for a picture of that size.
    void set(unsigned long requestId, CKvQtPrintSettings& settings, CKvPreviewParameters& parameters, QSize size,
             PreviewType type);
    // The page-setup form: the SDK page setup rendered at that scale (pixel paper is
    // multiplied by it, and it is the plotter's DPI scale). The object is not used.
    void set(unsigned long requestId, OdDbPlotSettings& pageSetup, CKvPreviewParameters& parameters, double scale,
             QObject* object, PreviewType type);
    // The result back to the default record.
    void reset();
    // Raises the stop flag; from any thread.
    void stopPreviewRendering();

    void runBody(const IKvWorkerThreads* workers) override;
    // One render of the current layout into the result; with a size, the page setup is fitted
    // to it first.
    void render(QSize* size, RenderFlags flags);
    // Sends a copy of the result, with the image when one is given.
    void finish(QImage image);

    // The fit of a page setup into a size in pixels: the picture size, and (when given) the
    // target page setup, the DPI, the current plotter of the locals and the scale output
    // set for it. A source without paper (a width or height of 0, or not a number) answers
    // (0, 0) and changes nothing.
    static QSize computeRenderImageSize(const QSize& size, const OdDbPlotSettings* source, OdDbPlotSettings* target,
                                        CKvRenderThreadLocals* locals, DPI* dpi, double* scaleOut);
    // The same for the model's page setup, copied under the display-painting lock.
    static QSize computeRenderImageSize(const QSize& size, const CKvQtPrintSettings* settings,
                                        OdDbPlotSettings* target, CKvRenderThreadLocals* locals, DPI* dpi,
                                        double* scaleOut);

    CKvQtPrintSettings settings;
    CKvPreviewParameters parameters;
    QSize size{-1, -1};
    double scale = 1.0;
    PreviewType type = EmptyPreview;
    CKvRenderThreadResult result;

signals:
    void finished(CKvRenderThreadResult result);

private:
    // The live paper preview: the blank page, then the picture composed into it.
    void renderLivePaper();
    // The white page of twice the page size with the picture (may be null) in its printable
    // part; the empty record once the preview is stopped.
    CKvRenderedImage composePage(const QImage& picture, const QSize& pageSize);
    // The configuration manager's current device, taken on the application thread.
    void takeCompatibleDevice();
    // The result records a stop: status 2, and stopped, which stays set when a result
    // without an image goes out as -1.
    void recordStop();
    bool isStopRaised() { return settings.isPreviewAborted(); }

    CKvPlotterRef m_device;
    QSize m_screenSize; // the tallest screen, taken on the application thread
};

#endif
