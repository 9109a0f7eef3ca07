#pragma once

class CKvVectorizeDevice;
class OdGsView;

// Told of a drawing device's view and update events; every notice does nothing here.
class CKvDeviceReactor
{
public:
    virtual ~CKvDeviceReactor();
    virtual void OnViewCreated(CKvVectorizeDevice* /*device*/, OdGsView* /*view*/) {}
    virtual void OnViewAdded(CKvVectorizeDevice* /*device*/, OdGsView* /*view*/) {}
    virtual void OnViewErased(CKvVectorizeDevice* /*device*/, OdGsView* /*view*/) {}
    virtual void OnViewDestroyed(CKvVectorizeDevice* /*device*/, OdGsView* /*view*/) {}
    virtual void OnUpdateBegin(CKvVectorizeDevice* /*device*/) {}
    virtual void OnUpdateEnd(CKvVectorizeDevice* /*device*/) {}
};
