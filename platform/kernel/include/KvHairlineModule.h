#pragma once

// The hairline module: plots every line one device pixel wide when it is switched on.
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
};
