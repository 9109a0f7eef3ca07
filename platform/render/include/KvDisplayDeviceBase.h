#pragma once

#include "KvMutex.h"

// The host's display devices. Only their painting lock is used by the library: while it is
// held the host paints no display device, so a plot or preview may draw the drawing's
// layouts without the screen drawing them at the same time.
class CKvDisplayDeviceBase
{
public:
    // Takes the display-painting lock (recursive) and holds it until the locker ends.
    static CKvMutex::Locker lockDisplayDevicePainting();
    // Whether another thread holds the lock now (the lock is recursive: the calling
    // thread's own hold is not seen).
    static bool IsDisplayDevicePaintingLockedElsewhere();
};
