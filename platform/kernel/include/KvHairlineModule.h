#pragma once

class CKvVectorizeDevice;

// The hairline module: plots every line one device pixel wide when it is switched on. The
// host hands it out counted (GetHairline); whoever gets it releases it.
class CKvHairlineModule
{
public:
    // What a plot run hands to its device; copied whole. The first byte switches hairline
    // plotting on.
    struct HairlineData
    {
        bool enabled = false;
        double width = 0.0; // pen width in device pixels; 0 the thinnest the device draws

        bool operator==(const HairlineData& other) const
        {
            return enabled == other.enabled && width == other.width;
        }
        bool operator!=(const HairlineData& other) const { return !(*this == other); }
    };

    virtual void addRef() = 0;
    virtual void release() = 0;
    // A new drawing device that plots with hairlines for the device (an output device of
    // the plotting library, not owned), or null when the data does not switch hairline
    // plotting on or the module makes no device for it. The caller owns the device.
    virtual CKvVectorizeDevice* createPlotDevice(const HairlineData& data, void* plotter) = 0;

protected:
    virtual ~CKvHairlineModule();
};

// The host's hairline module with one reference for the caller, or null when the host has
// none.
CKvHairlineModule* GetHairline();
