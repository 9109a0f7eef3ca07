#ifndef KV_PLOTTER_REF_H
#define KV_PLOTTER_REF_H

#include "KvExportDefs.h"

class CKvPlotterBase;

// One reference to a device: while it is held, clearing or rebuilding the list that owned
// the device cannot free it; the last reference deletes a device that its list let go.
class KVEXPORT_API CKvPlotterRef
{
public:
    CKvPlotterRef() = default;
    explicit CKvPlotterRef(CKvPlotterBase* device);
    CKvPlotterRef(const CKvPlotterRef& other);
    CKvPlotterRef& operator=(const CKvPlotterRef& other);
    ~CKvPlotterRef();

    void reset(CKvPlotterBase* device = nullptr);
    CKvPlotterBase* get() const { return m_device; }
    CKvPlotterBase* operator->() const { return m_device; }
    explicit operator bool() const { return m_device != nullptr; }

private:
    CKvPlotterBase* m_device = nullptr;
};

#endif
