#pragma once

#include <map>

#include "DbDatabase.h"
#include "Gs/GsView.h"

// The host's drawing database: the SDK's database with what the host keeps beside a
// drawing, here the graphics view it shows each viewport with. The host application
// object's new-database operation makes one; CKvDatabase::createObject() does too.
class CKvDatabase : public OdDbDatabase
{
public:
    ODRX_DECLARE_MEMBERS(CKvDatabase);
    ~CKvDatabase() override;

    // The graphics view that the host keeps for the viewport record; null when none.
    OdGsView* gsViewForViewport(const OdDbObjectId& viewportId) const;
    // Keeps the view (with a reference) for the viewport record; null forgets it.
    void setGsViewForViewport(const OdDbObjectId& viewportId, OdGsView* view);

protected:
    CKvDatabase();

private:
    std::map<OdDbObjectId, OdGsViewPtr> m_views;
};

typedef OdSmartPtr<CKvDatabase> CKvDatabasePtr;
