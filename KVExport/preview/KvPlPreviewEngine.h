#ifndef KV_PL_PREVIEW_ENGINE_H
#define KV_PL_PREVIEW_ENGINE_H

#include "KvPlPlotEngineImp.h"
#include "KvPreviewParameters.h"

class CKvPlPreviewEngine;
class CKvPreviewPlotter;

// The host's print-preview dialog: it shows the preview of the engine and parameters (it
// may run the plot steps on the engine to draw the page) and answers the end code: 1 plot
// now, 2 cancelled, any other value ends the preview.
class KVEXPORT_API CKvPreviewDialog
{
public:
    virtual int ShowPreview(CKvPlPreviewEngine* engine, CKvPreviewParameters& parameters) = 0;

protected:
    ~CKvPreviewDialog() = default;
};

// The engine of every preview: a publish engine that owns a preview plotter, tells the
// reactors it previews (plot type 1), knows whether the preview may end in a plot, and can
// save each page it draws as a PNG file. Used by one thread.
class KVEXPORT_API CKvPlPreviewEngine : public CKvPlPlotEngineImp
{
public:
    CKvPlPreviewEngine(bool plotAllowed, bool savePreview, CKvString fileName);
    // Destroys and deletes the plotter.
    ~CKvPlPreviewEngine() override;

    // The engine takes the plotter over (it is deleted with the engine) and plots on it.
    void SetPreviewPlotter(CKvPreviewPlotter* plotter);
    CKvPreviewPlotter* GetPreviewPlotter() const { return m_plotter; }

    // The preview plotter imitates the device that the job validates to.
    int beginDocument(CKvPlPlotInfo& info, const CKvString& documentName, void* hairline, int copies,
                      bool plotToFile, const CKvString& fileName, bool clip) override;
    // With the save flag, writes the page just drawn to the PNG file named after the
    // engine's file name (PreviewFileName). Always 0: a file that cannot be written is not
    // reported, and a file that was there is left whole.
    int endPage(void* reserved = nullptr) override;
    CKvPlPlotReactor::PlotType getPlotType() const override;

    bool isPlotAllowed() const { return m_plotAllowed; }
    bool isSavePreview() const { return m_savePreview; }
    const CKvString& fileName() const { return m_fileName; }

    // The preview file of a page: the name with ".png" appended unless its suffix is "png"
    // (any case); for the PNG device (its name in any case) "_preview" goes before the
    // suffix, so a preview never takes the plot's own file.
    static QString PreviewFileName(const QString& fileName, const QString& currentDeviceName);

    // Runs the registered dialog and writes its end code into the parameters' result record
    // (when set); answers the code, -1 without a dialog.
    static int ShowPreviewDialog(CKvPlPreviewEngine* engine, CKvPreviewParameters& parameters);
    // The host's dialog (not owned); null removes it.
    static void SetPreviewDialog(CKvPreviewDialog* dialog);

private:
    bool m_plotAllowed;
    bool m_savePreview;
    CKvString m_fileName;
    CKvPreviewPlotter* m_plotter = nullptr;
};

#endif
