#pragma once

#include <utility>
#include <vector>

#include "KvString.h"

class CKvCommandContext;

// The host's user input of one command: keyword lists and the file-name prompt, on the
// command line or in a file dialog.
class CKvUserIO
{
public:
    virtual ~CKvUserIO();
    // Replaces the keywords that the next prompt offers.
    virtual void setKeywords(int kind, const std::vector<std::pair<CKvString, CKvString>>& keywords);
    // Asks for a file name. *useDialog chooses the file dialog (parented to the platform
    // window windowId) over the command line. Fills fileName and answers 5100 when the
    // user chose a name, another code when the prompt was cancelled or failed.
    virtual int getFileName(bool* useDialog, const CKvString& prompt, const CKvString& defaultName, int flags,
                            CKvString& fileName, unsigned long long windowId, int kind,
                            const CKvString& title, const CKvString& extension, const CKvString& filter,
                            const CKvString& initialName, int reserved1, int reserved2, int reserved3,
                            int reserved4) = 0;
};

// The user-input object of the context; null when the context has none.
CKvUserIO* GetKvUserIO(CKvCommandContext* context);
