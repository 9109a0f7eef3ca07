/*
 * Ties each plot object to the implementation object it owns, and registers the plot classes with
 * the SDK's run-time class system.
 */
#include "KvPlObject.h"

#include "KvPlPlotConfig.h"
#include "KvPlPlotConfigInfo.h"
#include "KvPlPlotInfo.h"
#include "KvPlPlotInfoValidator.h"
#include "KvPlPlotPageInfo.h"

CKvPlSystemInternals::~CKvPlSystemInternals() = default;

CKvPlObjectImp::~CKvPlObjectImp() = default;

ODRX_NO_CONS_DEFINE_MEMBERS(CKvPlObject, OdRxObject)

CKvPlObject::CKvPlObject() : m_pImpl(nullptr)
{
}

CKvPlObject::CKvPlObject(CKvPlSystemInternals* impl) : m_pImpl(impl)
{
}

CKvPlObject::~CKvPlObject()
{
    // The virtual destructor of CKvPlSystemInternals lets this base pointer delete the concrete
    // implementation; a null pointer is fine here.
    delete m_pImpl;
    m_pImpl = nullptr;
}

void KvPlRegisterClasses()
{
    CKvPlObject::rxInit();
    CKvPlPlotConfig::rxInit();
    CKvPlPlotConfigInfo::rxInit();
    CKvPlPlotPageInfo::rxInit();
    CKvPlPlotInfo::rxInit();
    CKvPlPlotInfoValidator::rxInit();
}

void KvPlUnregisterClasses()
{
    CKvPlPlotInfoValidator::rxUninit();
    CKvPlPlotInfo::rxUninit();
    CKvPlPlotPageInfo::rxUninit();
    CKvPlPlotConfigInfo::rxUninit();
    CKvPlPlotConfig::rxUninit();
    CKvPlObject::rxUninit();
}
