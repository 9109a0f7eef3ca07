// A host of libKVExport: loads a drawing, starts the module, plots a layout through the plot
// command on the built-in PDF device, and stops the module.
//
//     plot_sample_plan DRAWING.dxf LAYOUT OUT.pdf
#include "KvCommandPlotBase.h"
#include "KvPlPlotConfigMgrImp.h"
#include "KvPlotMain.h"

#include "DbLayout.h"
#include "DbPlotSettingsValidator.h"
#include "KvCommandContext.h"
#include "KvHostProgram.h"
#include "OdError.h"

#include <cstdio>

// Each outcome maps to an exit code: 2 for a wrong argument count, 1 for an unreadable drawing, a
// missing layout or device, or a failed plot, and 0 once the plot command answers kSuccess. The
// drawing is loaded before the module starts, so a failed load can return at once with no module
// to stop. After that, the plotting and error branches meet at one shutdown.
int main(int argc, char** argv)
{
    if (argc != 4)
    {
        std::fprintf(stderr, "usage: plot_sample_plan DRAWING.dxf LAYOUT OUT.pdf\n");
        return 2;
    }
    CKvHostProgram host(argc, argv, "plot_sample_plan");
    CKvDatabasePtr drawing;
    try
    {
        drawing = CKvHostProgram::loadDrawing(CKvString(argv[1]));
    }
    catch (const OdError&)
    {
        std::fprintf(stderr, "plot_sample_plan: %s cannot be read\n", argv[1]);
        return 1;
    }
    host.setActiveDocument(drawing.get());
    host.startModule(&CKvPlotMain::init, &CKvPlotMain::uninit);

    // Starts as failure, so only the kSuccess branch has to change it.
    int status = 1;
    const OdDbObjectId layoutId = drawing->findLayoutNamed(CKvString(argv[2]).toOdString());
    CKvPlPlotConfigManagerImp* manager = GetPlotConfigManager();
    if (!layoutId.isNull() && manager && manager->getConfig(CKvString("PDF")))
    {
        // The layout's own page setup on the PDF device.
        OdDbPlotSettingsPtr pageSetup = OdDbPlotSettings::createObject();
        // Copied into a new object, so that choosing the PDF device below changes this copy and
        // not the layout in the drawing.
        pageSetup->copyFrom(OdDbLayout::cast(layoutId.openObject(OdDb::kForRead)).get());
        OdSmartPtr<OdDbPlotSettingsValidator2> validator = OdDbPlotSettingsValidator2::createObject();
        validator->setPlotCfgName(pageSetup.get(), OdString("PDF"));
        manager->setCurrentConfig(CKvString("PDF"));
        CKvCommandContext context(drawing.get(), CKvString(argv[1]), CKvString(argv[1]));
        const int result = CKvCommandPlotBase::DoPlot(&context, pageSetup.get(), layoutId, CKvString(argv[3]),
                                                      1, false, 0, false, true, false, nullptr, nullptr);
        if (result == CKvCommandPlotBase::kSuccess)
            status = 0;
        else
            std::fprintf(stderr, "plot_sample_plan: the plot failed (%d)\n", result);
    }
    else
    {
        std::fprintf(stderr, "plot_sample_plan: no layout \"%s\" or no PDF device\n", argv[2]);
    }
    // Undoes the setup in reverse order: the module stops while its document is still open. The
    // page setup, validator and command context went out of scope with the block above.
    host.stopModule();
    host.closeActiveDocument();
    if (status == 0)
        std::printf("plot_sample_plan: wrote %s\n", argv[3]);
    return status;
}
