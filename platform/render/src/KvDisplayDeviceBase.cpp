#include "KvDisplayDeviceBase.h"

namespace
{
CKvMutex& paintingMutex()
{
    // Never destroyed: a render thread may still hold it while the process ends.
    static CKvMutex* s = new CKvMutex;
    return *s;
}
} // namespace

CKvMutex::Locker CKvDisplayDeviceBase::lockDisplayDevicePainting()
{
    return paintingMutex().lockScoped();
}

bool CKvDisplayDeviceBase::IsDisplayDevicePaintingLockedElsewhere()
{
    CKvMutex& mutex = paintingMutex();
    if (!mutex.tryLock())
        return true;
    mutex.unlock();
    return false;
}
