#ifndef KV_SCENE_UPDATE_LOCK_H
#define KV_SCENE_UPDATE_LOCK_H

#include "KvExportDefs.h"

// Holds the host's scene-update lock while it lives, unless this thread holds it already.
//
// The host's lock does not say which thread holds it, so the library keeps the owner of the
// holds it takes itself: a scope on a thread that holds the lock through an outer scope, or
// through the host's own call into the library, takes nothing; a scope on a thread while
// another thread of the library holds it waits until that thread gives it back, then takes
// it. Without that, a plot on one thread and a preview render on another would both run as
// if the lock were theirs, and the first to finish would release it under the other.
class KVEXPORT_API CKvSceneUpdateLock
{
public:
    CKvSceneUpdateLock();
    ~CKvSceneUpdateLock();

    // Whether this scope took the host's lock (and gives it back when it ends).
    bool taken() const { return m_taken; }

    CKvSceneUpdateLock(const CKvSceneUpdateLock&) = delete;
    CKvSceneUpdateLock& operator=(const CKvSceneUpdateLock&) = delete;

private:
    bool m_taken = false;
    bool m_nested = false;
};

#endif
