// The ".cfg" reader: any input reads or is refused, and what it reads is written so that it
// reads back.

#include "FuzzHost.h"

#include "KvFilePlotSettings.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString& folder = KvFuzz::folder();
    KvFuzz::writeFile(folder + QStringLiteral("input.cfg"), data, size);
    {
        CKvFilePlotSettings config(CKvString(folder), L"input", false);
        if (config.isValid())
        {
            if (config.save(CKvString(folder + QStringLiteral("again.cfg"))))
            {
                CKvFilePlotSettings again(CKvString(folder), L"again", false);
                if (!again.isValid() || again.numberOfCopies() != config.numberOfCopies() ||
                    again.rotation() != config.rotation() || again.paperUnits() != config.paperUnits())
                    std::abort(); // written, but does not read back
                again.invalidate();
            }
            config.invalidate();
        }
    }
    KvFuzz::clearHost();
    return 0;
}
