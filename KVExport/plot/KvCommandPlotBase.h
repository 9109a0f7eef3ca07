#ifndef KV_COMMAND_PLOT_BASE_H
#define KV_COMMAND_PLOT_BASE_H

#include "KvExportDefs.h"
#include "KvPlPlotInfo.h"

#include "KvDatabase.h"
#include "KvHairlineModule.h"
#include "KvString.h"

#include <QString>

class CKvCommandContext;
class CKvPlPlotConfig;
class CKvPlPlotEngine;
class CKvPlPlotProgressDialog;
struct KVPL_PREVIEWENDPLOT;

// The host's one call for plotting or previewing layouts, and the plot run sequence that
// the previews share. Static operations only. Every operation answers one of the codes
// below (the host's file-name prompt may add its own).
//
// Window ids are platform window ids (64 bits); 0 means the host's main window.
class KVEXPORT_API CKvCommandPlotBase
{
public:
    enum Result
    {
        kSuccess = 5100,
        kFailure = -5001,       // no current device, or a step of the run failed
        kCancelled = -5002,     // the preview was cancelled
        kWriteProtected = -5003 // the chosen output file exists and may not be written
    };

    // One layout with its page setup: the list form with one-element lists.
    static int DoPlot(CKvCommandContext* context, const OdDbPlotSettings* plotSettings, OdDbObjectId layoutId,
                      const CKvString& fileName, int copies, bool preview, unsigned long long windowId,
                      bool previewWithoutPlot, bool clip, bool plotAfterPreview, int* previewEndCode,
                      const CKvHairlineModule::HairlineData* hairline);
    // A plot, or a print preview that may end in a plot, of the layouts with their page
    // setups (entry i of one belongs to entry i of the other; none may be null).
    static int DoPlot(CKvCommandContext* context, KvPlotSettingsArray plotSettings, KvLayoutIdArray layoutIds,
                      const CKvString& fileName, int copies, bool preview, unsigned long long windowId,
                      bool previewWithoutPlot, bool clip, bool plotAfterPreview, int* previewEndCode,
                      const CKvHairlineModule::HairlineData* hairline);
    // One plot on the caller's engine, inside the host's task runner with the host's scene
    // updates locked. Reads the context, the lists, the file name, the copies and the clip
    // flag; destroys the engine before it returns when asked.
    static int DoPlot(CKvPlPlotEngine* engine, CKvCommandContext* context, KvPlotSettingsArray plotSettings,
                      KvLayoutIdArray layoutIds, const CKvString& fileName, int copies, bool preview,
                      unsigned long long windowId, bool previewWithoutPlot, bool clip, bool plotAfterPreview,
                      bool destroyEngine, void* endPageArgument,
                      const CKvHairlineModule::HairlineData* hairline);
    // The plot run sequence: begin the plot, validate, apply the page setups to the layouts,
    // one document with one page, end page, document and plot, restore the layouts. 5100
    // when every step answered 0, else -5001. A failed step still ends what was begun, so
    // the reactors hear the end of the plot; an exception (OdEdCancel from a progress or a
    // reactor) tells the reactors that the plot was cancelled and passes on, after the
    // layouts were restored. A configuration that plots to a file plots one copy to the file.
    static int DoPlot(CKvPlPlotEngine* engine, KvPlotSettingsArray plotSettings, KvLayoutIdArray layoutIds,
                      int copies, bool clip, const CKvString& fileName, const CKvString& documentName,
                      void* endPageArgument, CKvPlPlotConfig* config, CKvPlPlotProgressDialog* progress,
                      const CKvHairlineModule::HairlineData* hairline);

    // After a plot: logs it (5100). After a preview: 5100 or -5002 as it ended, or the plot
    // of the first layout that the preview asked for.
    static int PrintOrPreviewEpilogue(CKvCommandContext* context, OdDbObjectId& layoutId,
                                      unsigned long long windowId, const OdDbPlotSettings* plotSettings,
                                      bool preview, bool plotAfterPreview, bool clip,
                                      KVPL_PREVIEWENDPLOT& previewResult, const CKvString& fileName,
                                      const CKvHairlineModule::HairlineData* hairline);
    // No progress dialog is made: a run reports progress through the host's task runner.
    static CKvPlPlotProgressDialog* CreateProgressDlg();
    // Ends the dialog (when not null) and clears the pointer.
    static void DestroyProgressDlg(CKvPlPlotProgressDialog*& dialog);

    // Asks the user for the output file of a plot to a file (mode 0 the command line, above
    // 0 the file dialog, below 0 as the host's switch says), proposing the default name.
    // 5100, -5001 without a current device, -5003 for an existing write-protected file (after
    // a message), or the prompt's own result.
    static int GetOutputFileName(CKvCommandContext* context, CKvString& fileName,
                                 const OdDbObjectId& layoutId, unsigned long long windowId, int mode);
    // The default output file in the folder (ending with a separator): the drawing's base
    // name, "-", the layout name and the extension. Characters that a file name may not
    // hold, path separators among them, become "_", so the name stays in the folder.
    static CKvString DefaultOutputFileName(const QString& folder, const QString& drawingFileName,
                                           const QString& layoutName, const QString& extension);
    // The paper and drawing units of a standard scale name; false for another name.
    static bool GetScaleFromScaleType(QString name, double& paperUnits, double& drawingUnits);

    // A new host database (from the host application object, in the units system of the
    // page setup's drawing) holding a copy of the layout with the page setup applied, for a
    // small preview; the page setup and the layout id become those of the copy. The user's
    // layout has its own page setup back on every way out, an exception included. Null,
    // with the arguments unchanged, for a null page setup or one of no drawing. A failed
    // clone, or an id that is no layout, gives the new database without the layout: the
    // page setup and the layout id become null.
    static OdSmartPtr<CKvDatabase> GetSmallPreviewDatabase(OdSmartPtr<OdDbPlotSettings>& plotSettings,
                                                           OdDbObjectId& layoutId);
};

#endif
