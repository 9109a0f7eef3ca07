#pragma once

#include "KvString.h"

class CKvUtils
{
public:
    // Appends one line to the host's log (also to stderr when the environment variable
    // KV_LOG is set).
    static void KvLogger(const CKvString& function, const CKvString& phase, const CKvString& text);

    // Marks the time during which a plot runs for the host; not nested.
    static void setPlotContext();
    static void unsetPlotContext();
    static bool isPlotContext();
};

class CKvUtilsBase
{
public:
    // The name of the user the program runs for: $USER, else $LOGNAME, else the name of
    // the process's account in the system's user database; empty when none is known.
    static CKvString getUserName();
};

class CKvUtilsMacNative
{
public:
    // Whether the running system is macOS 11 (Big Sur) or later; false elsewhere.
    static bool IsBigSurOrHigherVersion();
};
