#pragma once

#include <atomic>

class CKvVectorizeDevice;

// Marks a device as generating a plot for as long as the setter lives, and lends it an
// abort flag that its drawing polls (a user's cancel sets the flag from another thread).
// Setters nest: the innermost one for a device decides.
class CKvDevicePlotFlagSetter
{
public:
    CKvDevicePlotFlagSetter(CKvVectorizeDevice* device, bool plotGeneration,
                            volatile bool* abortFlag = nullptr);
    // The same with a stop flag that another thread raises (an atomic): a preview that the
    // user's next change stops.
    CKvDevicePlotFlagSetter(CKvVectorizeDevice* device, bool plotGeneration,
                            const std::atomic<bool>* stopFlag);
    ~CKvDevicePlotFlagSetter();
    CKvDevicePlotFlagSetter(const CKvDevicePlotFlagSetter&) = delete;
    CKvDevicePlotFlagSetter& operator=(const CKvDevicePlotFlagSetter&) = delete;

    // Tells the device's drawing context what the mark now says.
    void InvalidatePlotDependents();

    // Whether a setter marks the device as plotting (false when none does).
    static bool IsPlotGeneration(const CKvVectorizeDevice* device);
    // The abort flag lent to the device; null when none.
    static volatile bool* GetAbortFlag(const CKvVectorizeDevice* device);
    // Whether the innermost setter's abort flag or stop flag is raised.
    static bool IsAbortRequested(const CKvVectorizeDevice* device);

private:
    CKvVectorizeDevice* m_device;
    bool m_plotGeneration;
    volatile bool* m_abortFlag;
    const std::atomic<bool>* m_stopFlag = nullptr;
    CKvDevicePlotFlagSetter* m_outer;
};
