#include "KvDatabase.h"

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
