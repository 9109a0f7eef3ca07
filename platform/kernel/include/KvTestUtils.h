#pragma once

// The host's automated-test mode.
class CKvTestUtils
{
public:
    // True while the host runs under its automated test framework; a normal run reports no
    // test mode.
    static bool IsATFMode();
};
