#pragma once

// The host's drawing context of a view. Only its scene-update lock is used by the library:
// while it is held the host does not rebuild its graphics scenes.
class CKvViewDrawContextImpl
{
public:
    static bool IsSceneUpdatingLocked();
    // true takes the lock, false gives it back.
    static void LockSceneUpdate(bool lock);
};
