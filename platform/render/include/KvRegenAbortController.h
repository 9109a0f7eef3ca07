#pragma once

// The checks that a regeneration polls while it draws: before every entity, also inside
// blocks. A true answer stops the drawing (OdEdCancel). The default never stops.
class CKvRegenAbortController
{
public:
    virtual ~CKvRegenAbortController() = default;

    // The check the drawing asks; the default answers CheckRegenAbortRoutine().
    virtual bool CheckRegenAbort() const { return CheckRegenAbortRoutine(); }
    virtual bool CheckRegenAbortRoutine() const { return false; }
};
