#pragma once

#include "ApplicationServices/ApplicationServices.h"

// The print settings that a print info owns.
struct OpaquePMPrintSettings
{
    UInt32 copies = 1;
    bool copiesLocked = false;
    // Set by tests: reading the copies fails.
    bool failGetCopies = false;
};
