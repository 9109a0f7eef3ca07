/*
 * Keeps the process-wide list of selection set preview factories. Libraries add and remove their
 * factories by pointer, and users take the list as a copy, so they can walk it without holding the
 * mutex. The list does not own the factories: whoever adds one must keep it alive until it is
 * removed.
 */
#include "KvEntityPreview.h"

#include <algorithm>
#include <mutex>

#include "OdTestSupport.h"

ODRX_NO_CONS_DEFINE_MEMBERS(CKvEntityPreview, OdRxObject)

namespace
{
struct FactoryRegistry
{
    std::mutex mutex;
    std::vector<CKvSelectionSetPreviewFactory*> factories;
};

FactoryRegistry& registry()
{
    // Never destroyed: a library may unregister its factory while the process ends.
    static FactoryRegistry* r = new FactoryRegistry;
    return *r;
}
} // namespace

CKvEntityPreview::CKvEntityPreview() = default;

CKvEntityPreview::~CKvEntityPreview() = default;

void CKvEntityPreview::AddFactory(CKvSelectionSetPreviewFactory* factory)
{
    OdTestSupport::noteInJournal("AddFactory");
    FactoryRegistry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // Null and a factory already in the list are passed over, so one RemoveFactory() undoes any
    // number of AddFactory() calls.
    if (factory && std::find(r.factories.begin(), r.factories.end(), factory) == r.factories.end())
        r.factories.push_back(factory);
}

void CKvEntityPreview::RemoveFactory(CKvSelectionSetPreviewFactory* factory)
{
    OdTestSupport::noteInJournal("RemoveFactory");
    FactoryRegistry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // A pointer that is not in the list changes nothing.
    r.factories.erase(std::remove(r.factories.begin(), r.factories.end(), factory), r.factories.end());
}

std::vector<CKvSelectionSetPreviewFactory*> CKvEntityPreview::Factories()
{
    FactoryRegistry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.factories;
}

CKvSelectionSetPreviewFactory::~CKvSelectionSetPreviewFactory() = default;
