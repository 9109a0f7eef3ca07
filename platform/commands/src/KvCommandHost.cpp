/*
 * Answers the command library's host calls from one process-wide state record and logs what the
 * commands did. Tests set the folders and the dialog switch through the KvCommandsTest functions,
 * the commands leave plot names, remembered files and a memory-test count behind, and the tests
 * read those back. The state outlives a single test, so resetCommandHost is needed wherever a test
 * must start from the defaults. Scripted prompts keep their answers and records in their own
 * object, outside that state.
 */
#include "KvCommandContext.h"
#include "KvCommandHost.h"
#include "KvCommandsTestSupport.h"
#include "KvUserIO.h"

#include "DbPlotSettings.h"
#include "KvSystemServices.h"

#include <mutex>

namespace
{
struct CommandHostState
{
    // Guards the fields below. It is not recursive, so a function holding it must not call another
    // one here that locks it.
    std::mutex mutex;
    std::vector<CKvString> plotLogs;
    int memTests = 0;
    std::vector<CKvString> rememberedFiles;
    CKvString rememberedFolder;
    bool fileDialog = true;
    CKvString folderSettingsPath;
};

CommandHostState& state()
{
    // Built on first use, so calls made during static initialization elsewhere find it ready.
    static CommandHostState s;
    return s;
}

using Lock = std::lock_guard<std::mutex>;
} // namespace

CKvUserIO::~CKvUserIO() = default;

void CKvUserIO::setKeywords(int, const std::vector<std::pair<CKvString, CKvString>>&) {}

CKvUserIO* GetKvUserIO(CKvCommandContext* context)
{
    return context ? context->userIO() : nullptr;
}

CKvCommandContext::CKvCommandContext(OdDbDatabase* database, const CKvString& drawingFileName,
                                     const CKvString& documentName)
    : m_database(database), m_drawingFileName(drawingFileName), m_documentName(documentName)
{
}

CKvCommandContext::~CKvCommandContext() = default;

bool PerformanceMemTest(CKvCommandContext*)
{
    Lock lock(state().mutex);
    ++state().memTests;
    return true;
}

void SavePlotLog(const OdDbPlotSettings* plotSettings)
{
    Lock lock(state().mutex);
    // A null page setup still adds an entry, so the log grows by one per call.
    state().plotLogs.push_back(plotSettings ? CKvString(plotSettings->getPlotSettingsName())
                                            : CKvString(L"<null>"));
}

void KvGetRememberedFolder(int, CKvString& folder, CKvCommandContext*)
{
    Lock lock(state().mutex);
    // The kind and the context play no part, and KvRememberFile leaves this folder alone.
    folder =
        state().rememberedFolder.isEmpty() ? GetKvSystemServices()->outputFolder() : state().rememberedFolder;
}

void KvRememberFile(int, const CKvString& fileName)
{
    Lock lock(state().mutex);
    state().rememberedFiles.push_back(fileName);
}

bool KvFileDialogSwitch()
{
    Lock lock(state().mutex);
    return state().fileDialog;
}

CKvString KvFolderSettingsPath()
{
    Lock lock(state().mutex);
    if (state().folderSettingsPath.isEmpty())
        return GetKvSystemServices()->outputFolder() + CKvString(L"settings.ini");
    return state().folderSettingsPath;
}

namespace KvCommandsTest
{
std::vector<CKvString> plotLogs()
{
    Lock lock(state().mutex);
    // Copied while the lock is held, so the caller's list does not change with later plots.
    return state().plotLogs;
}

int memTestCount()
{
    Lock lock(state().mutex);
    return state().memTests;
}

std::vector<CKvString> rememberedFiles()
{
    Lock lock(state().mutex);
    return state().rememberedFiles;
}

void setRememberedFolder(const CKvString& folder)
{
    Lock lock(state().mutex);
    state().rememberedFolder = folder;
}

void setFileDialogSwitch(bool dialog)
{
    Lock lock(state().mutex);
    state().fileDialog = dialog;
}

void setFolderSettingsPath(const CKvString& path)
{
    Lock lock(state().mutex);
    state().folderSettingsPath = path;
}

void resetCommandHost()
{
    Lock lock(state().mutex);
    state().plotLogs.clear();
    state().memTests = 0;
    state().rememberedFiles.clear();
    state().rememberedFolder = CKvString();
    state().fileDialog = true;
    state().folderSettingsPath = CKvString();
}

int ScriptedUserIO::getFileName(bool* useDialog, const CKvString& prompt, const CKvString& defaultName, int,
                                CKvString& fileName, unsigned long long windowId, int, const CKvString&,
                                const CKvString& extension, const CKvString& filter, const CKvString&, int,
                                int, int, int)
{
    Prompt record;
    // A null switch pointer counts as the command line.
    record.dialog = useDialog && *useDialog;
    record.prompt = prompt;
    record.defaultName = defaultName;
    record.extension = extension;
    record.filter = filter;
    record.windowId = windowId;
    prompts.push_back(record);
    // The prompt is already recorded by now, so cancelled ones are kept too; with another answer,
    // such as 0, fileName keeps the caller's value.
    if (answer == 5100)
        fileName = chosenName;
    return answer;
}
} // namespace KvCommandsTest
