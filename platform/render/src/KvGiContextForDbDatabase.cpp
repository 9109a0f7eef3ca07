/*
 * Registers the context's runtime class while the static objects of this module are constructed.
 */
#include "KvGiContextForDbDatabase.h"

ODRX_CONS_DEFINE_MEMBERS(CKvGiContextForDbDatabase, OdGiContextForDbDatabase, RXIMPL_CONSTR)

namespace
{
struct Registration
{
    Registration() { CKvGiContextForDbDatabase::rxInit(); }
};
const Registration g_registration;
} // namespace
