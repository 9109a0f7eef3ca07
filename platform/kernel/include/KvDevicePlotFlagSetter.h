#pragma once

class CKvVectorizeDevice;

// Marks a device as generating a plot for as long as the setter lives, and lends it an
// abort flag that its drawing polls (a user's cancel sets the flag from another thread).
// Setters nest: the innermost one for a device decides.
class CKvDevicePlotFlagSetter
{
public:
    CKvDevicePlotFlagSetter(CKvVectorizeDevice* device, bool plotGeneration,
                            volatile bool* abortFlag = nullptr);
    ~CKvDevicePlotFlagSetter();
    CKvDevicePlotFlagSetter(const CKvDevicePlotFlagSetter&) = delete;
    CKvDevicePlotFlagSetter& operator=(const CKvDevicePlotFlagSetter&) = delete;

    // Tells the device's drawing context what the mark now says.
    void InvalidatePlotDependents();

    // Whether a setter marks the device as plotting (false when none does).
    static bool IsPlotGeneration(const CKvVectorizeDevice* device);
    // The abort flag lent to the device; null when none.
    static volatile bool* GetAbortFlag(const CKvVectorizeDevice* device);

private:
    CKvVectorizeDevice* m_device;
    bool m_plotGeneration;
    volatile bool* m_abortFlag;
    CKvDevicePlotFlagSetter* m_outer;
};
