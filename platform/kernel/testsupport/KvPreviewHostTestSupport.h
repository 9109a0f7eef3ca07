#pragma once

// What the stand-in host answers to the previews' questions (all off after resetHost).

#include "OdaCommon.h"

namespace KvKernelTest
{
// The preview flag byte (bit 0x80: the preview debug overlay).
void setPreviewFlags(OdUInt8 flags);
// The 16-bit rendering setting (1: keep the base device's GL or GDI choice).
void setRenderingSetting(OdInt16 value);
void resetPreviewHostSettings();
} // namespace KvKernelTest
