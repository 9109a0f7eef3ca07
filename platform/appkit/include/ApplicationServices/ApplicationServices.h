#pragma once

// The print-settings calls of the printing system.

#include <cstdint>

typedef int32_t OSStatus;
typedef uint32_t UInt32;
typedef unsigned char Boolean;

enum
{
    noErr = 0,
    kPMInvalidParameter = -50,
    kPMGeneralError = -30870
};

typedef struct OpaquePMPrintSettings* PMPrintSettings;

// Null settings or a null out-parameter answer kPMInvalidParameter.
OSStatus PMGetCopies(PMPrintSettings settings, UInt32* copies);
OSStatus PMSetCopies(PMPrintSettings settings, UInt32 copies, Boolean lock);
