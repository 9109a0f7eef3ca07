#pragma once

#include "Gi/GiContextForDbDatabase.h"

// The drawing context the host's devices draw drawings with. Its two switches are those of
// the SDK's context: keeping a graphics model (first) and drawing outline-font text as
// filled outlines (second).
class CKvGiContextForDbDatabase : public OdGiContextForDbDatabase
{
public:
    ODRX_DECLARE_MEMBERS(CKvGiContextForDbDatabase);

    void SetUseGsModel(bool use) { enableGsModel(use); }
    void SetTtfPolyDraw(bool polyDraw) { setTtfPolyDraw(polyDraw); }

protected:
    CKvGiContextForDbDatabase() = default;
};

typedef OdSmartPtr<CKvGiContextForDbDatabase> CKvGiContextForDbDatabasePtr;
