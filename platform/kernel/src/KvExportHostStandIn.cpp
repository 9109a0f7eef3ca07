// The host answers of the resources object, the gate object and the application settings,
// as a stand-in host gives them: from values that tests set.

#include <atomic>

#include "KvDODIVADGate.h"
#include "KvExportHostTestSupport.h"
#include "KvResources.h"
#include "OdTestSupport.h"

// The interfaces' own answers are those of a host that offers nothing.

CKvResources::~CKvResources() = default;
bool CKvResources::isEpsTiffExportEnabled() const
{
    return false;
}
// Here "offers nothing" reads as true: the context is vetoed, while the other answers are false.
bool CKvResources::isGLPrintContextVetoed() const
{
    return true;
}

CKvDODIVADGate::~CKvDODIVADGate() = default;
bool CKvDODIVADGate::isPdfExportEnabled() const
{
    return false;
}
bool CKvDODIVADGate::keepsEntityPreviewPools() const
{
    return false;
}

namespace
{
// The values are atomic one by one, so libraries may ask on other threads while a test sets them;
// nothing ties two of them together. Both export switches start on, unlike the interfaces' own
// answers. An initial value changed here must be changed in resetExportHost() too.
struct ExportHostState
{
    std::atomic<bool> pdfExport{true};
    std::atomic<bool> epsTiffExport{true};
    std::atomic<int> pdfQueries{0};
    std::atomic<int> epsTiffQueries{0};
    std::atomic<bool> keepsPreviewPools{false};
    std::atomic<int> previewPoolQueries{0};
    std::atomic<bool> glPrintVetoed{true};
};

ExportHostState& state()
{
    // Never destroyed: libraries may still ask while the process ends.
    static ExportHostState* s = new ExportHostState;
    return *s;
}

class StandInResources : public CKvResources
{
public:
    bool isEpsTiffExportEnabled() const override
    {
        // Counted whatever the answer is: from a fresh state with the switch set to false, two
        // calls return false and epsTiffExportQueries() then gives 2.
        ++state().epsTiffQueries;
        return state().epsTiffExport;
    }
    bool isGLPrintContextVetoed() const override { return state().glPrintVetoed; }
};

class StandInGate : public CKvDODIVADGate
{
public:
    bool isPdfExportEnabled() const override
    {
        ++state().pdfQueries;
        // This query also goes into the journal, so that its place among other noted calls can be
        // seen; the other queries here leave no such trace.
        OdTestSupport::noteInJournal("isPdfExportEnabled");
        return state().pdfExport;
    }
    bool keepsEntityPreviewPools() const override
    {
        ++state().previewPoolQueries;
        return state().keepsPreviewPools;
    }
};

} // namespace

CKvResources* GetKvResources()
{
    // Built on the first call and never deleted, so the pointer stays valid while the process
    // ends; callers must not delete it.
    static CKvResources* resources = new StandInResources;
    return resources;
}

CKvDODIVADGate* GetKvDODIVADGate()
{
    static CKvDODIVADGate* gate = new StandInGate;
    return gate;
}

namespace KvKernelTest
{
void setPdfExportEnabled(bool on)
{
    state().pdfExport = on;
}

void setEpsTiffExportEnabled(bool on)
{
    state().epsTiffExport = on;
}

void setGLPrintContextVetoed(bool on)
{
    state().glPrintVetoed = on;
}

int pdfExportQueries()
{
    return state().pdfQueries;
}

int epsTiffExportQueries()
{
    return state().epsTiffQueries;
}

void setKeepsEntityPreviewPools(bool on)
{
    state().keepsPreviewPools = on;
}

int entityPreviewPoolQueries()
{
    return state().previewPoolQueries;
}

// Restores the initial values field by field, query counts included. The stores are separate, so a
// query made meanwhile on another thread can meet a mix of old and new values.
void resetExportHost()
{
    state().keepsPreviewPools = false;
    state().previewPoolQueries = 0;
    state().pdfExport = true;
    state().epsTiffExport = true;
    state().pdfQueries = 0;
    state().epsTiffQueries = 0;
    state().glPrintVetoed = true;
}
} // namespace KvKernelTest
