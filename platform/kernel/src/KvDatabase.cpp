#include "KvDatabase.h"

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
