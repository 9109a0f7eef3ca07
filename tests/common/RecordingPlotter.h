#ifndef KV_TESTS_RECORDING_PLOTTER_H
#define KV_TESTS_RECORDING_PLOTTER_H

// A device that records every plot-protocol call with its arguments, and can fail (answer
// 4) or cancel (throw OdEdCancel) any step. The configuration manager owns its devices, so
// the calls go to one process-wide record that tests and benchmarks read.

#include "KvPlPlotConfig.h"
#include "KvPlPlotConfigImp.h"
#include "KvPlotterBase.h"

#include "EdCancel.h"

#include <list>
#include <string>
#include <vector>

namespace KvTest
{
// What the device received with the job's settings during BeginDocument.
struct ReceivedSettings
{
    CKvString fileName;
    unsigned layoutCount = 0;
    unsigned plotSettingsCount = 0;
    DPI dpi;
    CKvExportSettings::Paper paper;
    OdGePoint2d offset;
    CKvHairlineModule::HairlineData hairline;
    bool clipping = true;
    bool isPlot = false;
    bool lentToDevice = false; // GetExportSettings() was the job's settings during the call
};

struct Recording
{
    std::vector<std::string> calls;
    ReceivedSettings settings;
    std::string failAt;   // the step that answers 4
    std::string cancelAt; // the step that throws OdEdCancel
    bool progressorLent = false;
    bool settingsKeptAfterRun = false;

    void clear() { *this = Recording(); }
};

inline Recording& recording()
{
    static Recording record;
    return record;
}

inline std::string narrow(const CKvString& text)
{
    return text.toUtf8();
}

class RecordingPlotter : public CKvPlotterBase
{
public:
    // A device of that name that must plot to a file with the extension "pdf", or one that
    // plots to the device.
    RecordingPlotter(const CKvString& name, bool plotToFile) : CKvPlotterBase(name, kKvFileDevice)
    {
        GetInfo()->setUniqueName(name);
        CKvPlPlotConfigImp* config = GetPlotConfigImp();
        config->SetPlotToFileCapability(plotToFile ? CKvPlPlotConfig::kMustPlotToFile
                                                   : CKvPlPlotConfig::kNoPlotToFile);
        config->SetDefaultFileExtension(plotToFile ? L"pdf" : L"", CKvString());
    }

    void Prepare(const CKvString& fileName, bool plotToFile) override
    {
        record("Prepare(" + narrow(fileName) + "," + flag(plotToFile) + ")");
    }
    void AdjustPaper(const CKvExportSettings::Paper& paper, OdDbPlotSettings::PlotRotation rotation,
                     const CKvString& mediaName, OdDbPlotSettings::ShadePlotResLevel level, const DPI& dpi,
                     CKvExportSettings::Paper& adjustedPaper, DPI& adjustedDpi) override
    {
        record("AdjustPaper(" + narrow(mediaName) + ")");
        CKvPlotterBase::AdjustPaper(paper, rotation, mediaName, level, dpi, adjustedPaper, adjustedDpi);
        if (zeroPaper)
            adjustedPaper = CKvExportSettings::Paper();
    }
    void AdjustColor(bool color) override { record("AdjustColor(" + flag(color) + ")"); }
    void AdjustPaperSource(int source) override
    {
        record("AdjustPaperSource(" + std::to_string(source) + ")");
    }
    void AdjustDuplexMode(int duplex) override { record("AdjustDuplexMode(" + std::to_string(duplex) + ")"); }
    void AdjustCollate(bool collate) override { record("AdjustCollate(" + flag(collate) + ")"); }

    int BeginPlot(CKvPlPlotProgress*) override
    {
        recording().progressorLent = GetProgressor() != nullptr;
        return step("BeginPlot");
    }
    int EndPlot() override
    {
        recording().settingsKeptAfterRun = GetExportSettings() != nullptr;
        return step("EndPlot");
    }
    int BeginDocument(CKvExportSettings& settings, const CKvString& documentName, int copies, bool plotToFile,
                      const CKvString& fileName) override
    {
        ReceivedSettings& received = recording().settings;
        received.fileName = settings.GetFileName();
        OdArray<OdDbObjectId> layouts;
        settings.GetLayoutIdArray(layouts);
        received.layoutCount = layouts.size();
        OdArray<OdSmartPtr<OdDbPlotSettings>> plotSettings;
        settings.GetPlotSettingsArray(plotSettings);
        received.plotSettingsCount = plotSettings.size();
        received.dpi = settings.GetDPI();
        received.paper = settings.GetPaper();
        received.offset = settings.GetOffset_mm();
        received.hairline = settings.IsHairline();
        received.clipping = settings.IsClippingEnabled();
        received.isPlot = settings.IsPlot();
        received.lentToDevice = GetExportSettings() == &settings;
        if (cancelCaughtInDocument)
        {
            // As the system printer does: the user's cancel is caught and the job's abort flag set.
            if (volatile bool* abort = settings.GetAbortFlag())
                *abort = true;
            return 4;
        }
        return step("BeginDocument(" + narrow(documentName) + "," + std::to_string(copies) + "," +
                    flag(plotToFile) + "," + narrow(fileName) + ")");
    }
    int EndDocument() override { return step("EndDocument"); }
    int BeginPage(CKvPlPlotPageInfo&, CKvPlPlotInfo&, bool lastPage) override
    {
        return step("BeginPage(" + flag(lastPage) + ")");
    }
    int EndPage() override { return step("EndPage"); }
    int BeginGenerateGraphics() override { return step("BeginGenerateGraphics"); }
    int BeginGenerateGraphics(CKvPlViewport*&) override { return step("BeginGenerateGraphics(viewport)"); }
    int EndGenerateGraphics() override { return step("EndGenerateGraphics"); }

    // AdjustPaper answers a paper of zero size.
    static inline bool zeroPaper = false;
    // BeginDocument catches a cancel of the user: it sets the job's abort flag and fails.
    static inline bool cancelCaughtInDocument = false;

private:
    static std::string flag(bool value) { return value ? "1" : "0"; }
    static void record(const std::string& call) { recording().calls.push_back(call); }

    // The name of a call up to its arguments.
    static std::string stepName(const std::string& call) { return call.substr(0, call.find('(')); }

    static int step(const std::string& call)
    {
        record(call);
        const std::string name = stepName(call);
        if (name == recording().cancelAt)
            throw OdEdCancel();
        return name == recording().failAt ? 4 : 0;
    }
};

// Device-folder reader for the configuration manager: the two recording devices "Recorder
// File" (plots to a "pdf" file) and "Recorder Device".
inline std::list<CKvPlotterBase*> createRecordingPlotters(const CKvString&)
{
    return {new RecordingPlotter(L"Recorder File", true), new RecordingPlotter(L"Recorder Device", false)};
}
} // namespace KvTest

#endif
