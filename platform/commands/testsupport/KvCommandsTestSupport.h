#pragma once

// Control over the stand-in command host for tests.

#include <vector>

#include "KvString.h"
#include "KvUserIO.h"

class CKvDatabase;

namespace KvCommandsTest
{
// Names of the page setups of every SavePlotLog call, oldest first ("<null>" for none).
std::vector<CKvString> plotLogs();
int memTestCount();
std::vector<CKvString> rememberedFiles();
void setRememberedFolder(const CKvString& folder);
void setFileDialogSwitch(bool dialog);
void setFolderSettingsPath(const CKvString& path);
// Logs, counts, folders and switches back to their defaults.
void resetCommandHost();

// Every CKvLayoutControl::FixEmptyLayout call, oldest first.
struct FixEmptyLayoutCall
{
    CKvString layoutName;
    CKvDatabase* database = nullptr;
    bool create = false;
    bool createdAsked = false;
};
std::vector<FixEmptyLayoutCall> fixEmptyLayoutCalls();
void clearFixEmptyLayoutCalls();

// A user-input object that answers prompts as scripted and records them.
class ScriptedUserIO : public CKvUserIO
{
public:
    struct Prompt
    {
        bool dialog = false;
        CKvString prompt, defaultName, extension, filter;
        unsigned long long windowId = 0;
    };

    int getFileName(bool* useDialog, const CKvString& prompt, const CKvString& defaultName, int flags,
                    CKvString& fileName, unsigned long long windowId, int kind, const CKvString& title,
                    const CKvString& extension, const CKvString& filter, const CKvString& initialName,
                    int reserved1, int reserved2, int reserved3, int reserved4) override;

    // What the next prompts answer and write.
    int answer = 5100;
    CKvString chosenName;
    std::vector<Prompt> prompts;
};
} // namespace KvCommandsTest
