/*
 * Fills a drawing database from a DXF file and answers questions about its layouts and views.
 * LoadFile empties the database, has the reader fill it, then records the file name and the
 * skipped entities, which the two skipped getters report until the next load. The map from
 * viewport id to graphics view is filled by setGsViewForViewport and emptied by a load.
 */
#include "KvDatabase.h"

#include "DbLayout.h"
#include "KvDxfReader.h"

ODRX_CONS_DEFINE_MEMBERS(CKvDatabase, OdDbDatabase, RXIMPL_CONSTR)

namespace
{
// The class is registered when the kernel library is loaded, after the SDK's own classes
// (the kernel library depends on the SDK's), and stays for the life of the process.
struct KvDatabaseRegistration
{
    KvDatabaseRegistration() { CKvDatabase::rxInit(); }
};
const KvDatabaseRegistration g_registration;
} // namespace

CKvDatabase::CKvDatabase() = default;

CKvDatabase::~CKvDatabase() = default;

OdGsView* CKvDatabase::gsViewForViewport(const OdDbObjectId& viewportId) const
{
    const auto it = m_views.find(viewportId);
    return it == m_views.end() ? nullptr : it->second.get();
}

void CKvDatabase::setGsViewForViewport(const OdDbObjectId& viewportId, OdGsView* view)
{
    if (view)
        m_views[viewportId] = view;
    else
        m_views.erase(viewportId);
}

bool CKvDatabase::IsModelLayoutActive() const
{
    OdDbLayoutPtr layout = OdDbLayout::cast(currentLayoutId().openObject());
    return !layout.isNull() && layout->getBlockTableRecordId() == getModelSpaceId();
}

OdDbObjectId CKvDatabase::GetActiveViewportId(const OdDbObjectId& layoutId) const
{
    OdDbLayoutPtr layout = OdDbLayout::cast((layoutId.isNull() ? currentLayoutId() : layoutId).openObject());
    if (layout.isNull())
        return OdDbObjectId();
    const OdDbObjectId active = layout->activeViewportId();
    // A paper layout without an active viewport falls through to its overall viewport; for the
    // model layout a null id is answered as it is.
    if (!active.isNull() || layout->getBlockTableRecordId() == getModelSpaceId())
        return active;
    return layout->overallVportId();
}

void CKvDatabase::LoadFile(const OdString& fileName)
{
    m_views.clear();
    m_skippedKinds.clear();
    m_skipped = 0;
    resetToNew();
    KvDxf::ReadReport report;
    try
    {
        KvDxf::readFile(this, fileName.toUtf8(), report);
    }
    catch (...)
    {
        // A reading that failed midway leaves no half-filled database: the content is reset again,
        // the skipped counts stay at zero and the caller still gets the exception.
        resetToNew();
        throw;
    }
    setFilename(fileName);
    m_skipped = report.skippedEntities;
    for (const auto& kind : report.skippedByKind)
        m_skippedKinds[OdString(kind.first.c_str())] = kind.second;
}

OdUInt32 CKvDatabase::skippedEntityCount() const
{
    return m_skipped;
}

std::map<OdString, OdUInt32> CKvDatabase::skippedEntityKinds() const
{
    return m_skippedKinds;
}
