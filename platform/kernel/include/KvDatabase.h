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

    // Whether the current layout is the model layout.
    bool IsModelLayoutActive() const;
    // The active viewport of the layout (the current layout for the null id): for the
    // model layout its active viewport table record, for a paper layout its active
    // viewport, or its overall viewport when none is set. Null when the id opens no layout.
    OdDbObjectId GetActiveViewportId(const OdDbObjectId& layoutId) const;

protected:
    CKvDatabase();

private:
    std::map<OdDbObjectId, OdGsViewPtr> m_views;
};

typedef OdSmartPtr<CKvDatabase> CKvDatabasePtr;
