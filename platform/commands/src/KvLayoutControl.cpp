/*
 * Records each FixEmptyLayout call in a process-wide list for tests, then finds the layout by name
 * and answers its viewport id.
 */
#include "KvLayoutControl.h"

#include "KvCommandsTestSupport.h"

#include "DbLayout.h"
#include "KvDatabase.h"

#include <mutex>

namespace
{
struct LayoutControlState
{
    std::mutex mutex;
    std::vector<KvCommandsTest::FixEmptyLayoutCall> calls;
};

LayoutControlState& state()
{
    static LayoutControlState s;
    return s;
}
} // namespace

// The stand-in makes no viewports: it answers the layout's overall viewport as it is.
OdDbObjectId CKvLayoutControl::FixEmptyLayout(const CKvString& layoutName, CKvDatabase* database, bool create,
                                              bool* pCreated)
{
    {
        // The lock covers only the list, so the database is searched without holding it.
        std::lock_guard<std::mutex> lock(state().mutex);
        state().calls.push_back({layoutName, database, create, pCreated != nullptr});
    }
    // Set ahead of the returns below, so the caller's flag is false on every path, even without a
    // database.
    if (pCreated)
        *pCreated = false;
    if (!database)
        return OdDbObjectId::kNull;
    const OdDbObjectId layoutId = database->findLayoutNamed(layoutName.toOdString());
    OdDbLayoutPtr layout = OdDbLayout::cast(layoutId.openObject().get());
    // A name that yields no layout object gives the null id.
    return layout.isNull() ? OdDbObjectId::kNull : layout->overallVportId();
}

namespace KvCommandsTest
{
std::vector<FixEmptyLayoutCall> fixEmptyLayoutCalls()
{
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().calls;
}

void clearFixEmptyLayoutCalls()
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().calls.clear();
}
} // namespace KvCommandsTest
