/*
 * Registers the kernel's view, device and property classes with the SDK's runtime class system
 * while the library loads, and installs the view protocol. The rest is base behaviour: device
 * updates that do nothing, a bitmap device without an image, and the creation of a properties
 * object tied to its device.
 */
#include "KvVectorizeDevice.h"

#include "KvAbstractViewPE.h"
#include "KvDeviceReactor.h"
#include "KvView.h"
#include "KvVectorizeDeviceProperties.h"
#include "KvViewDrawContext.h"

#include "DbSymbolTable.h"
#include "DbViewport.h"

ODRX_NO_CONS_DEFINE_MEMBERS(CKvView, OdGsView)
ODRX_NO_CONS_DEFINE_MEMBERS(CKvVectorizeDevice, OdGsDevice)
ODRX_NO_CONS_DEFINE_MEMBERS(CKvBitmapDevice, CKvVectorizeDevice)
ODRX_CONS_DEFINE_MEMBERS(CKvVectorizeDeviceProperties, OdRxObject, RXIMPL_CONSTR)
ODRX_CONS_DEFINE_MEMBERS(CKvAbstractViewPE, OdAbstractViewPE, RXIMPL_CONSTR)

namespace
{
// The kernel's classes are registered when the library is loaded, after the SDK's, and
// its view protocol takes the place of the SDK's on every kind of view.
struct KvDeviceClassRegistration
{
    KvDeviceClassRegistration()
    {
        // Each class is registered before the code that needs it: the vectorize device before the
        // bitmap device derived from it, and the protocol class before its object is attached
        // below.
        CKvView::rxInit();
        CKvVectorizeDevice::rxInit();
        CKvBitmapDevice::rxInit();
        CKvVectorizeDeviceProperties::rxInit();
        CKvAbstractViewPE::rxInit();
        OdSmartPtr<CKvAbstractViewPE> pe = CKvAbstractViewPE::Get();
        OdDbViewport::desc()->addX(OdAbstractViewPE::desc(), pe.get());
        OdDbAbstractViewTableRecord::desc()->addX(OdAbstractViewPE::desc(), pe.get());
        OdGsView::desc()->addX(OdAbstractViewPE::desc(), pe.get());
    }
};
// Exists for its constructor alone, which runs during static initialisation.
const KvDeviceClassRegistration g_registration;
} // namespace

CKvViewDrawContext::~CKvViewDrawContext() = default;

CKvDeviceReactor::~CKvDeviceReactor() = default;

void CKvVectorizeDevice::DestroyDrawContext(CKvViewDrawContext* context)
{
    delete context;
}

void CKvVectorizeDevice::BeginDeviceUpdate() {}

void CKvVectorizeDevice::EndDeviceUpdate() {}

const QImage* CKvBitmapDevice::GetImage() const
{
    return nullptr;
}

CKvVectorizeDeviceProperties* CKvVectorizeDeviceProperties::Create(CKvVectorizeDevice* device)
{
    OdSmartPtr<CKvVectorizeDeviceProperties> properties = createObject();
    properties->m_device = device;
    // detach gives up the smart pointer without releasing, so the caller receives the reference
    // and has to release it.
    return properties.detach();
}

bool CKvAbstractViewPE::stoppablePlotExtents(const OdRxObject* pView, OdGeBoundBlock3d& extents,
                                             volatile bool* abortFlag) const
{
    return plotExtents(pView, extents, nullptr, abortFlag);
}

OdSmartPtr<CKvAbstractViewPE> CKvAbstractViewPE::Get()
{
    // A static object is not deleted when its reference count drops, so the smart pointers handed
    // out here can come and go.
    static OdStaticRxObject<CKvAbstractViewPE> s_protocol;
    return OdSmartPtr<CKvAbstractViewPE>(&s_protocol);
}
