#ifndef KV_PL_PREVIEW_ENGINE_H
#define KV_PL_PREVIEW_ENGINE_H

#include "KvPlPlotEngineImp.h"
#include "KvPreviewParameters.h"

#include <functional>

// The engine of a print preview: a publish engine that tells the reactors it previews
// (plot type 1) and knows whether the preview may end in a plot and whether it saves its
// image. The preview itself is shown by the preview dialog that the host registers.
//
// The preview device that draws into an image is not there yet: the factory gives the engine
// the current device, which the engine does not own.
class KVEXPORT_API CKvPlPreviewEngine : public CKvPlPlotEngineImp
{
public:
    // Runs the preview of the engine with the parameters and answers its end code.
    typedef std::function<int(CKvPlPreviewEngine*, CKvPreviewParameters&)> PreviewDialog;

    CKvPlPreviewEngine(bool plotAllowed, bool savePreview, CKvString fileName);
    ~CKvPlPreviewEngine() override;

    int endPage(void* reserved = nullptr) override;
    CKvPlPlotReactor::PlotType getPlotType() const override;

    bool isPlotAllowed() const { return m_plotAllowed; }
    bool isSavePreview() const { return m_savePreview; }
    const CKvString& fileName() const { return m_fileName; }

    // Runs the registered preview dialog, writes its end code into the parameters' result
    // record (when set) and answers it. Without a dialog nothing is shown, the record is
    // left as it is and the answer is 0.
    static int ShowPreviewDialog(CKvPlPreviewEngine* engine, CKvPreviewParameters& parameters);
    // The host's preview dialog; an empty function removes it.
    static void SetPreviewDialog(PreviewDialog dialog);

private:
    bool m_plotAllowed;
    bool m_savePreview;
    CKvString m_fileName;
};

#endif
