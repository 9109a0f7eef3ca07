#pragma once

// Control over the stand-in host for tests: what the host's services answer, and records
// of what the library asked of the host (message boxes, log lines, tasks run).

#include <functional>
#include <map>
#include <vector>

#include "KvHairlineModule.h"
#include "KvPrintStampSettings.h"
#include "KvString.h"
#include "KvSystemServices.h"

class OdDbPlotSettingsValidator;
class QWidget;

namespace KvKernelTest
{
struct RealFormatCall
{
    double value;
    int mode, precision, zeros;
};

// Host answers. The defaults: no validator, both switches 0, the application name
// "KVExportTest", no main window, the alias-names option off, no support files, and
// folders under one temporary folder made on first use and kept for the process.
// Off: the services answer no host application (hostApp() null), as before the host has made it.
void setHostAppAvailable(bool available);
void setPlotSettingsValidator(OdDbPlotSettingsValidator* validator); // no reference taken
void setPlotOffsetSwitch(OdInt16 value);
void setPlotSetting(OdInt16 value);
// The host's printing regeneration switch: off after resetHost.
void setPrintingRegeneration(bool on);
// Default 1: each page setup says whether it plots transparency.
void setPlotTransparencyOverride(OdInt16 value);
// Opens a document with that drawing (null: a document without a drawing) as the active one.
void setActiveDocument(OdDbDatabase* database);
void closeActiveDocument();
// The device the active document is shown on (not owned; null after resetHost: not shown).
void setDisplayDevice(CKvVectorizeDevice* device);
// What CKvSystemServices::createRasterRenderDevice makes: none after resetHost.
void setRasterRenderDeviceFactory(std::function<OdSmartPtr<CKvBitmapDevice>()> factory);
// The active document's drawing widget (default none) and the host's transparency setting
// for dragged entities (default 0).
void setActiveDrawingWidget(QWidget* widget);
void setEntityPreviewTransparency(int value);
void setAppName(const CKvString& name);
void setMainWindow(QWidget* window);

enum class Folder
{
    PrintConfig,
    Devices,
    PlotStyles,
    Output
};
// A path without a trailing separator gets one; the folder is not created.
void setFolder(Folder which, const CKvString& path);
// The default folder of that kind (existing, ends with a separator), whatever setFolder did.
CKvString defaultFolder(Folder which);

// findSupportFile answers the value for a key equal to the file name (exact first, then
// ignoring case); other names are looked for in the print-configuration, device and
// plot-style folders, and an existing absolute path is answered as it is.
void setSupportFiles(std::map<CKvString, CKvString> files);
void setAliasNamesOption(bool on);
// The host's print-stamp settings (reset with the host); unavailable: the host has none.
void setPrintStampSettings(const KvPrintStampSettings& settings);
void setPrintStampAvailable(bool available);
// What CKvTestUtils::IsATFMode answers: off after resetHost.
void setATFMode(bool on);
// The sheet-set interface (GetKvSheetSetInterface): none after resetHost.
void setSheetSet(bool available, bool inCharge, bool printStamp);
// The real-number formatter's own places and zero suppression (after resetHost: 4 places,
// trailing zeros kept), and every call it answered, oldest first.
void setRealFormat(int precision, bool dropTrailingZeros);
std::vector<RealFormatCall> realFormatCalls();

// Message boxes, of CKvMessageBox ("critical", "warning", "information", "question") and
// of CKvSystemServices::messageBox ("messageBox").
struct MessageRecord
{
    CKvString kind, title, text;
    int flags;
    int defaultButton = 0;
};
std::vector<MessageRecord> messages();
void clearMessages();
// Queues the answer of the next message box; without a queued answer a box answers the
// first button it shows (in the order Ok, Yes, No, Cancel), or Ok when it shows none of them.
void setNextMessageAnswer(int answer);

// While the SDK's journal is on (OdTestSupport::startJournal) the host notes its calls
// there too: "addDocumentReactor", "removeDocumentReactor", "SetManager" (a manager),
// "SetManager null", "AddFactory" and "RemoveFactory" (entity-preview factories) and
// "isPdfExportEnabled" (the gate's PDF query) and "clearProfileGroup <group key>".
std::vector<CKvDocumentManagerReactor*> documentReactors();
// Tells every registered reactor, in the order of registration.
void fireDocumentCreated(void* doc);
void fireDocumentToBeDestroyed(void* doc);

// The host's profile (GetKvSystemServices()->profile()): empty and in memory after
// resetHost. clearProfile empties it; setProfileFile keeps it in that file from now on
// (read now, written after every change); reloadProfile reads the file again, as the next
// run of the host does.
void clearProfile();
void setProfileFile(const CKvString& path);
void reloadProfile();
// The result-buffer kind that the key's value was stored with (5001, 5005, 5010); 0 none.
int profileValueKind(const CKvString& key);

// The host's hairline module (GetHairline). By default the host has one; it answers null
// when the data's first byte is zero and otherwise the device set here (default null).
struct HairlineRequest
{
    CKvHairlineModule::HairlineData data;
    void* plotter = nullptr;
};
void setHairlineModuleAvailable(bool available);
void setHairlineDevice(CKvVectorizeDevice* device); // not owned; handed to each caller
std::vector<HairlineRequest> hairlineRequests();
// References handed out by GetHairline and not released yet.
int hairlineModuleReferences();

// Logger lines, oldest first.
struct LogLine
{
    CKvString function, phase, text;
};
std::vector<LogLine> logLines();
void clearLog();

// Inline tasks, oldest first, with what their progressors were told.
struct InlineTaskRecord
{
    CKvString title;
    int rangeMin = 0, rangeMax = 0;
    std::vector<int> values;
    std::vector<CKvString> texts;
};
std::vector<CKvString> inlineTaskTitles();
std::vector<InlineTaskRecord> inlineTasks();
void clearInlineTasks();
// The progressors of inline tasks report cancel: always when on ...
void setInlineTaskCancelled(bool cancelled);
// ... or once they were given that many values (a negative count: never).
void setInlineTaskCancelAfter(int valueCount);

// Everything above back to its default: host answers, folders, support files, queued
// answers and records of messages, reactors, profile, log, inline tasks and the plot
// context. The page-setup manager registered by the library is left alone.
void resetHost();
} // namespace KvKernelTest
