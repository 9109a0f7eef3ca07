// The host settings that previews read: the preview flag byte and the rendering setting.
// The stand-in host answers what the tests set (all off after a reset of the host).
#include "KvSystemServices.h"

#include "KvPreviewHostTestSupport.h"

#include <atomic>

namespace
{
std::atomic<int> g_previewFlags{0};
std::atomic<int> g_renderingSetting{0};
} // namespace

OdUInt8 CKvSystemServices::previewFlags() const
{
    return static_cast<OdUInt8>(g_previewFlags.load());
}

OdInt16 CKvSystemServices::renderingSetting() const
{
    return static_cast<OdInt16>(g_renderingSetting.load());
}

namespace KvKernelTest
{
void setPreviewFlags(OdUInt8 flags)
{
    g_previewFlags = flags;
}

void setRenderingSetting(OdInt16 value)
{
    g_renderingSetting = value;
}

void resetPreviewHostSettings()
{
    g_previewFlags = 0;
    g_renderingSetting = 0;
}
} // namespace KvKernelTest
