#pragma once

#include "OdaCommon.h"

// Settings of the host application that plotting and export read each time they need them.
class CKvHostAppSettings
{
public:
    virtual ~CKvHostAppSettings();
    // The plot-transparency override: 0 never plot transparency, 1 as each page setup
    // says, any other value always.
    virtual OdInt16 plotTransparencyOverride() const;
};

// The host application's settings; never null.
CKvHostAppSettings* GetKvHostAppSettings();
