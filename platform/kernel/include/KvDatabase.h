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

    // Reads a DXF drawing (ASCII DXF of any release) into this database, which is emptied
    // first: layers, blocks with their entities, the entities of model space and of every
    // paper layout with its viewports, the layouts, and the header's limits and extents.
    // Entities of kinds the reader does not know are passed over and counted (see
    // skippedEntityCount); polygon and polyface meshes are among them.
    //
    // Failures throw OdError, and the database is then empty (as a new one):
    //   eFileNotFound   there is no such file;
    //   eFileAccessErr  the file cannot be opened or read (a folder, no permission);
    //   eInvalidInput   the file is no DXF drawing (binary DXF and DWG included) or is
    //                   cut short (it ends before its end-of-file mark).
    // The description names the file and says which. The file name is set on success.
    void LoadFile(const OdString& fileName);

    // What the last LoadFile passed over: how many entities, and how many of each DXF
    // entity name ("MESH", "RAY", ...).
    OdUInt32 skippedEntityCount() const;
    std::map<OdString, OdUInt32> skippedEntityKinds() const;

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
    std::map<OdString, OdUInt32> m_skippedKinds;
    OdUInt32 m_skipped = 0;
};

typedef OdSmartPtr<CKvDatabase> CKvDatabasePtr;
