#pragma once

#include "RxObject.h"

class CKvVectorizeDevice;

// The property object of a drawing device (what OdGsDevice::properties answers): the
// device it belongs to.
class CKvVectorizeDeviceProperties : public OdRxObject
{
public:
    ODRX_DECLARE_MEMBERS(CKvVectorizeDeviceProperties);

    // A new object for the device, with one reference for the caller.
    static CKvVectorizeDeviceProperties* Create(CKvVectorizeDevice* device);

    CKvVectorizeDevice* GetDevice() const { return m_device; }

protected:
    CKvVectorizeDeviceProperties() = default;

private:
    CKvVectorizeDevice* m_device = nullptr;
};
