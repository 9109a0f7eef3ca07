#ifndef KV_RENDER_THREAD_RESULT_H
#define KV_RENDER_THREAD_RESULT_H

#include "KvExportDefs.h"
#include "KvRenderedImage.h"

#include <QMetaType>

#include <cstdint>

// The answer to one preview request: the rendered page and how the render ended. It crosses
// from the worker thread to the application thread by copy.
class KVEXPORT_API CKvRenderThreadResult : public CKvRenderedImage
{
public:
    // Values of status.
    enum Status
    {
        Invalid = -1,     // initial; invalid request; no image to send
        Rendered = 0,     //
        Running = 1,      // a result sent so is partial (the blank page of a live preview)
        Aborted = 2,      //
        SdkError = 4,     // errorCode holds the drawing SDK's code
        NoPlotDevice = 5, // no current device configuration
        NoDatabase = 6    // no database behind the page setup
    };

    CKvRenderThreadResult();

    // Rendered and not stopped.
    bool isOk() const { return status == Rendered && ok; }

    bool started = false;
    bool ok = false;
    int status = Invalid;
    std::uint64_t errorCode = 0;
    int requestId = -1;
    // The request was stopped (its stop flag raised, or the pool aborted it) before its
    // picture was complete. A stopped result that goes out without an image carries -1, as an
    // invalid request does: this tells the two apart.
    bool stopped = false;
};

Q_DECLARE_METATYPE(CKvRenderThreadResult)

#endif
