/*
 * Holds one process-wide HostState and the helpers around it. Code that uses hostState() locks its
 * mutex itself, whereas folder(), setPrintMessages() and recordMessage() take that lock on their
 * own and must not be called with it held. Folder requests go from a configured path to a
 * directory under a temporary root, and message boxes are logged, then answered from a queue.
 */
#include "KvStandInHost.h"

#include <cstdio>

#include <memory>

#include <QDir>
#include <QTemporaryDir>

#include "KvMessageBox.h"
#include "KvStandInProfile.h"

namespace KvStandIn
{
namespace
{
const char* const kDefaultAppName = "KVExportTest";

const char* subfolderName(KvKernelTest::Folder which)
{
    switch (which)
    {
    case KvKernelTest::Folder::PrintConfig:
        return "PrintConfig/";
    case KvKernelTest::Folder::Devices:
        return "Devices/";
    case KvKernelTest::Folder::PlotStyles:
        return "PlotStyles/";
    case KvKernelTest::Folder::Output:
        return "Output/";
    }
    return "";
}

// The host's own folders live under one temporary folder, made on first use and removed
// when the process ends.
QString rootFolder()
{
    static std::once_flag once;
    static std::unique_ptr<QTemporaryDir> root;
    std::call_once(once,
                   [] { root = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/KvKernelHost-XXXXXX"); });
    // When the unique directory could not be created, a fixed name under the system's temporary
    // path is used instead.
    return root->isValid() ? root->path() : QDir::tempPath() + "/KvKernelHost";
}

// The host's hairline module: answers its device only when the data switches hairlines on.
// Its state lives in the host state, under the host's mutex (GetHairline holds it already
// when it adds the reference).
class StandInHairlineModule : public CKvHairlineModule
{
public:
    void addRef() override { ++hostState().hairlineReferences; }
    void release() override
    {
        std::lock_guard<std::mutex> lock(hostState().mutex);
        --hostState().hairlineReferences;
    }
    CKvVectorizeDevice* createPlotDevice(const HairlineData& data, void* plotter) override
    {
        HostState& host = hostState();
        std::lock_guard<std::mutex> lock(host.mutex);
        // The request is recorded before the switch is looked at, so requests that get a null
        // device show up too.
        host.hairlineRequests.push_back({data, plotter});
        return data.enabled ? host.hairlineDevice : nullptr;
    }
};

// Picks the answer for a box when none is queued. The order of the list decides: Yes with No gives
// Yes, No with Cancel gives No, and flags naming none of the four give Ok.
int firstButton(int flags)
{
    for (int button : {CKvMessageBox::Ok, CKvMessageBox::Yes, CKvMessageBox::No, CKvMessageBox::Cancel})
    {
        if (flags & button)
            return button;
    }
    return CKvMessageBox::Ok;
}
} // namespace

// Takes no lock itself. Once the state is shared the caller must hold the mutex; hostState() can
// call it without because the object is not yet visible to others.
void HostState::reset()
{
    hostAppAvailable = true;
    validator = nullptr;
    plotOffsetSwitch = 0;
    plotSetting = 0;
    printingRegeneration = false;
    plotTransparencyOverride = 1;
    hasActiveDocument = false;
    activeDatabase = nullptr;
    displayDevice = nullptr;
    rasterDeviceFactory = nullptr;
    appName = kDefaultAppName;
    mainWindow = nullptr;
    drawingWidget = nullptr;
    entityPreviewTransparency = 0;
    folders.clear();
    supportFiles.clear();
    aliasNamesOption = false;
    printStampAvailable = true;
    printStamp = KvPrintStampSettings();
    atfMode = false;
    sheetSetAvailable = false;
    sheetSetInCharge = false;
    sheetSetPrintStamp = false;
    realPrecision = 4;
    realDropTrailingZeros = false;
    realFormatCalls.clear();
    profile().reset();
    reactors.clear();
    messages.clear();
    messageAnswers.clear();
    printMessages = false;
    log.clear();
    plotContext = false;
    inlineTasks.clear();
    inlineTaskCancelled = false;
    inlineTaskCancelAfter = -1;
    // This also runs while hostState() is still initialising its static, so creating the module
    // must not call hostState() again.
    hairlineModule = &standInHairlineModule();
    hairlineDevice = nullptr;
    hairlineRequests.clear();
    hairlineReferences = 0;
}

CKvHairlineModule& standInHairlineModule()
{
    static StandInHairlineModule* module = new StandInHairlineModule;
    return *module;
}

HostState& hostState()
{
    // Never destroyed: libraries and threads may still reach the host while the process ends.
    static HostState* state = []
    {
        auto* s = new HostState;
        s->reset();
        return s;
    }();
    return *state;
}

CKvString folder(KvKernelTest::Folder which)
{
    {
        // The inner scope drops the lock before the default folder is created, keeping file-system
        // work outside the mutex.
        HostState& host = hostState();
        std::lock_guard<std::mutex> lock(host.mutex);
        const auto it = host.folders.find(which);
        if (it != host.folders.end())
            return it->second;
    }
    return KvStandIn::defaultFolder(which);
}

CKvString defaultFolder(KvKernelTest::Folder which)
{
    const QString path = rootFolder() + '/' + subfolderName(which);
    QDir().mkpath(path);
    return CKvString(path);
}

void setPrintMessages(bool print)
{
    HostState& host = hostState();
    std::lock_guard<std::mutex> lock(host.mutex);
    host.printMessages = print;
}

int recordMessage(const CKvString& kind, const CKvString& title, const CKvString& text, int flags,
                  int defaultButton)
{
    HostState& host = hostState();
    std::lock_guard<std::mutex> lock(host.mutex);
    host.messages.push_back({kind, title, text, flags, defaultButton});
    if (host.printMessages)
        std::fprintf(stderr, "%s: %s\n", title.toUtf8().c_str(), text.toUtf8().c_str());
    // Queued answers are used up in order: with only No queued, the first box returns No and the
    // next falls back to its own flags.
    if (host.messageAnswers.empty())
        return firstButton(flags);
    const int answer = host.messageAnswers.front();
    host.messageAnswers.pop_front();
    return answer;
}
} // namespace KvStandIn
