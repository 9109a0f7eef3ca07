#pragma once

// The host's automated-test switches.
class CKvTestUtils
{
public:
    // Whether the host runs under its automated test framework, where output is made
    // reproducible (for example at fixed resolutions).
    static bool IsATFMode();
};
