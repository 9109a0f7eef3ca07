/*
 * Gets and sets the copy count of a print settings record, reporting null arguments through the
 * status code.
 */
#include "PMPrintSettingsData.h"

OSStatus PMGetCopies(PMPrintSettings settings, UInt32* copies)
{
    if (!settings || !copies)
        return kPMInvalidParameter;
    // Returns before the write, so *copies keeps the caller's value.
    if (settings->failGetCopies)
        return kPMGeneralError;
    *copies = settings->copies;
    return noErr;
}

OSStatus PMSetCopies(PMPrintSettings settings, UInt32 copies, Boolean lock)
{
    if (!settings)
        return kPMInvalidParameter;
    settings->copies = copies;
    settings->copiesLocked = lock != 0;
    return noErr;
}
