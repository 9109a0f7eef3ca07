/*
 * Lets code that knows only a device ask whether it is plotting and whether the work should stop.
 * A setter enters itself in a process-wide map as its device's innermost one and remembers the
 * setter it displaced; its destructor puts that one back or removes the entry. Setters of one
 * device must therefore end in the reverse order of their making. The static queries look at the
 * innermost setter only, under the map's mutex.
 */
#include "KvDevicePlotFlagSetter.h"

#include "KvVectorizeDevice.h"

#include "Gi/GiContext.h"

#include <map>
#include <mutex>

namespace
{
struct Registry
{
    std::mutex mutex;
    std::map<const CKvVectorizeDevice*, CKvDevicePlotFlagSetter*> innermost;
};
Registry& registry()
{
    // Made at first use and never deleted, so that a setter ending during static destruction still
    // finds it.
    static Registry* s = new Registry;
    return *s;
}
} // namespace

CKvDevicePlotFlagSetter::CKvDevicePlotFlagSetter(CKvVectorizeDevice* device, bool plotGeneration,
                                                 volatile bool* abortFlag)
    : m_device(device), m_plotGeneration(plotGeneration), m_abortFlag(abortFlag), m_outer(nullptr)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    CKvDevicePlotFlagSetter*& slot = r.innermost[device];
    // The slot of a device without a setter is created null, so the outermost setter has a null
    // m_outer.
    m_outer = slot;
    slot = this;
}

CKvDevicePlotFlagSetter::CKvDevicePlotFlagSetter(CKvVectorizeDevice* device, bool plotGeneration,
                                                 const std::atomic<bool>* stopFlag)
    : CKvDevicePlotFlagSetter(device, plotGeneration, static_cast<volatile bool*>(nullptr))
{
    m_stopFlag = stopFlag;
}

CKvDevicePlotFlagSetter::~CKvDevicePlotFlagSetter()
{
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    const auto it = r.innermost.find(m_device);
    if (it == r.innermost.end())
        return;
    if (m_outer)
        it->second = m_outer;
    else
        r.innermost.erase(it);
}

void CKvDevicePlotFlagSetter::InvalidatePlotDependents()
{
    if (m_device && m_device->userGiContext())
        m_device->userGiContext()->setPlotGeneration(m_plotGeneration);
}

bool CKvDevicePlotFlagSetter::IsPlotGeneration(const CKvVectorizeDevice* device)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    const auto it = r.innermost.find(device);
    return it != r.innermost.end() && it->second->m_plotGeneration;
}

volatile bool* CKvDevicePlotFlagSetter::GetAbortFlag(const CKvVectorizeDevice* device)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    const auto it = r.innermost.find(device);
    return it != r.innermost.end() ? it->second->m_abortFlag : nullptr;
}

bool CKvDevicePlotFlagSetter::IsAbortRequested(const CKvVectorizeDevice* device)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    const auto it = r.innermost.find(device);
    if (it == r.innermost.end())
        return false;
    const CKvDevicePlotFlagSetter* setter = it->second;
    // The setter holds only pointers to the flags, so both must outlive its registration.
    return (setter->m_abortFlag && *setter->m_abortFlag) ||
           (setter->m_stopFlag && setter->m_stopFlag->load());
}
