#include "KvKernelTestSupport.h"
#include "KvExportHostTestSupport.h"
#include "KvPrinterTestSupport.h"
#include "KvPreviewHostTestSupport.h"

#include "KvStandInHost.h"
#include "KvStandInProfile.h"

namespace KvKernelTest
{
namespace
{
using Lock = std::lock_guard<std::mutex>;

// Runs f on the host state under its mutex.
template <typename F> auto withHost(F&& f)
{
    // The mutex is not recursive, so f must not call withHost() or a function that uses it, or the
    // thread would block on itself. The plain auto return type drops references, so a result is
    // copied out before the lock is released.
    KvStandIn::HostState& host = KvStandIn::hostState();
    Lock lock(host.mutex);
    return f(host);
}

// documentReactors() holds the lock only while it copies, so a reactor may itself call functions
// that take the host mutex. A reactor added during the round is first told at the next event.
void fire(void (CKvDocumentManagerReactor::*event)(void*), void* doc)
{
    // Reactors may add or remove reactors while they are told, so they are told from a copy.
    for (CKvDocumentManagerReactor* reactor : documentReactors())
        (reactor->*event)(doc);
}
} // namespace

void setHostAppAvailable(bool available)
{
    withHost([&](KvStandIn::HostState& h) { h.hostAppAvailable = available; });
}

void setPlotSettingsValidator(OdDbPlotSettingsValidator* validator)
{
    withHost([&](KvStandIn::HostState& h) { h.validator = validator; });
}

void setPlotOffsetSwitch(OdInt16 value)
{
    withHost([&](KvStandIn::HostState& h) { h.plotOffsetSwitch = value; });
}

void setPlotSetting(OdInt16 value)
{
    withHost([&](KvStandIn::HostState& h) { h.plotSetting = value; });
}

void setAppName(const CKvString& name)
{
    withHost([&](KvStandIn::HostState& h) { h.appName = name; });
}

void setMainWindow(QWidget* window)
{
    withHost([&](KvStandIn::HostState& h) { h.mainWindow = window; });
}

void setFolder(Folder which, const CKvString& path)
{
    CKvString folder = path;
    // Folders are stored with a separator at the end, so that a file name can be appended
    // directly: "/tmp/out" becomes "/tmp/out/", while a path ending in a backslash is kept as it
    // is.
    if (!folder.endsWith("/") && !folder.endsWith("\\"))
        folder += L'/';
    withHost([&](KvStandIn::HostState& h) { h.folders[which] = folder; });
}

CKvString defaultFolder(Folder which)
{
    return KvStandIn::defaultFolder(which);
}

void setSupportFiles(std::map<CKvString, CKvString> files)
{
    withHost([&](KvStandIn::HostState& h) { h.supportFiles = std::move(files); });
}

void setAliasNamesOption(bool on)
{
    withHost([&](KvStandIn::HostState& h) { h.aliasNamesOption = on; });
}

void setPrintStampSettings(const KvPrintStampSettings& settings)
{
    withHost([&](KvStandIn::HostState& h) { h.printStamp = settings; });
}

void setPrintStampAvailable(bool available)
{
    withHost([&](KvStandIn::HostState& h) { h.printStampAvailable = available; });
}

void setPrintingRegeneration(bool on)
{
    withHost([&](KvStandIn::HostState& h) { h.printingRegeneration = on; });
}

void setATFMode(bool on)
{
    withHost([&](KvStandIn::HostState& h) { h.atfMode = on; });
}

void setDisplayDevice(CKvVectorizeDevice* device)
{
    withHost([&](KvStandIn::HostState& h) { h.displayDevice = device; });
}

void setRasterRenderDeviceFactory(std::function<OdSmartPtr<CKvBitmapDevice>()> factory)
{
    withHost([&](KvStandIn::HostState& h) { h.rasterDeviceFactory = std::move(factory); });
}

void setSheetSet(bool available, bool inCharge, bool printStamp)
{
    // The three values change under one lock, so code that reads them under the mutex cannot meet
    // a half-changed set.
    withHost(
        [&](KvStandIn::HostState& h)
        {
            h.sheetSetAvailable = available;
            h.sheetSetInCharge = inCharge;
            h.sheetSetPrintStamp = printStamp;
        });
}

void setRealFormat(int precision, bool dropTrailingZeros)
{
    withHost(
        [&](KvStandIn::HostState& h)
        {
            h.realPrecision = precision;
            h.realDropTrailingZeros = dropTrailingZeros;
        });
}

std::vector<RealFormatCall> realFormatCalls()
{
    return withHost([](KvStandIn::HostState& h) { return h.realFormatCalls; });
}

std::vector<MessageRecord> messages()
{
    return withHost([](KvStandIn::HostState& h) { return h.messages; });
}

void clearMessages()
{
    withHost([](KvStandIn::HostState& h) { h.messages.clear(); });
}

void setNextMessageAnswer(int answer)
{
    // Appends to a queue and replaces nothing: after calls with 6 and then 7, the 6 stands ahead
    // of the 7.
    withHost([&](KvStandIn::HostState& h) { h.messageAnswers.push_back(answer); });
}

std::vector<CKvDocumentManagerReactor*> documentReactors()
{
    return withHost([](KvStandIn::HostState& h) { return h.reactors; });
}

void fireDocumentCreated(void* doc)
{
    fire(&CKvDocumentManagerReactor::DocumentCreated, doc);
}

void fireDocumentToBeDestroyed(void* doc)
{
    fire(&CKvDocumentManagerReactor::DocumentToBeDestroyed, doc);
}

void setHairlineModuleAvailable(bool available)
{
    // Fetched before the mutex is taken, so the call does not run under the lock. When
    // unavailable, the null stored here is what GetHairline() returns.
    CKvHairlineModule* module = available ? &KvStandIn::standInHairlineModule() : nullptr;
    withHost([&](KvStandIn::HostState& h) { h.hairlineModule = module; });
}

void setHairlineDevice(CKvVectorizeDevice* device)
{
    withHost([&](KvStandIn::HostState& h) { h.hairlineDevice = device; });
}

std::vector<HairlineRequest> hairlineRequests()
{
    return withHost([](KvStandIn::HostState& h) { return h.hairlineRequests; });
}

int hairlineModuleReferences()
{
    return withHost([](KvStandIn::HostState& h) { return h.hairlineReferences; });
}

void clearProfile()
{
    KvStandIn::profile().clear();
}

void setProfileFile(const CKvString& path)
{
    KvStandIn::profile().setFile(path.toQString());
}

int profileValueKind(const CKvString& key)
{
    return KvStandIn::profile().storedKind(key);
}

void reloadProfile()
{
    KvStandIn::profile().reload();
}

std::vector<LogLine> logLines()
{
    return withHost([](KvStandIn::HostState& h) { return h.log; });
}

void clearLog()
{
    withHost([](KvStandIn::HostState& h) { h.log.clear(); });
}

std::vector<CKvString> inlineTaskTitles()
{
    std::vector<CKvString> titles;
    // Walks the copy made by inlineTasks(), so the lock is already released here; the titles keep
    // the order of the tasks.
    for (const InlineTaskRecord& task : inlineTasks())
        titles.push_back(task.title);
    return titles;
}

std::vector<InlineTaskRecord> inlineTasks()
{
    return withHost(
        [](KvStandIn::HostState& h)
        {
            // The host holds its tasks through pointers. The records themselves are copied, so a
            // list already returned does not follow later changes to a task.
            std::vector<InlineTaskRecord> tasks;
            for (const auto& task : h.inlineTasks)
                tasks.push_back(*task);
            return tasks;
        });
}

void clearInlineTasks()
{
    withHost([](KvStandIn::HostState& h) { h.inlineTasks.clear(); });
}

void setInlineTaskCancelled(bool cancelled)
{
    withHost([&](KvStandIn::HostState& h) { h.inlineTaskCancelled = cancelled; });
}

void setInlineTaskCancelAfter(int valueCount)
{
    withHost([&](KvStandIn::HostState& h) { h.inlineTaskCancelAfter = valueCount; });
}

void setPlotTransparencyOverride(OdInt16 value)
{
    withHost([&](KvStandIn::HostState& h) { h.plotTransparencyOverride = value; });
}

void setActiveDocument(OdDbDatabase* database)
{
    withHost(
        [&](KvStandIn::HostState& h)
        {
            // The flag is kept apart from the database, so passing null still leaves a document
            // active, one without a database. No reactor is told here; fireDocumentCreated() does
            // that.
            h.hasActiveDocument = true;
            h.activeDatabase = database;
        });
}

void setActiveDrawingWidget(QWidget* widget)
{
    withHost([&](KvStandIn::HostState& h) { h.drawingWidget = widget; });
}

void setEntityPreviewTransparency(int value)
{
    withHost([&](KvStandIn::HostState& h) { h.entityPreviewTransparency = value; });
}

void closeActiveDocument()
{
    // Clears the host state only. A caller that wants reactors to see the document while it is
    // still active calls fireDocumentToBeDestroyed() before this.
    withHost(
        [](KvStandIn::HostState& h)
        {
            h.hasActiveDocument = false;
            h.activeDatabase = nullptr;
        });
}

void resetHost()
{
    // The lock ends with this statement, so the resets below run without it. Settings kept outside
    // HostState need a reset call of their own here, or they carry over from one test to the next.
    withHost([](KvStandIn::HostState& h) { h.reset(); });
    resetExportHost();
    KvPrinterTest::resetPrinters();
    resetPreviewHostSettings();
}
} // namespace KvKernelTest
