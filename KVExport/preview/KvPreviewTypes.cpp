/*
 * Chooses render flags from a preview type and turns vetoed hardware requests into software ones.
 */
#include "KvPreviewTypes.h"

int KvPreviewRender::renderFlags(int previewType)
{
    switch (previewType)
    {
    case EmptyPreview:
        return 0;
    case SoftwarePreview:
        return RenderNormal;
    case HardwarePreview:
        return RenderHardware;
    default: // the small preview and every live paper preview
        return RenderSmall | RenderHardware;
    }
}

int KvPreviewRender::acceptedPreviewType(int previewType, bool glVetoed)
{
    // A veto gives 7 - 1 = 6, SoftwarePreview, so those two values must stay adjacent.
    return previewType == HardwarePreview ? HardwarePreview - (glVetoed ? 1 : 0) : previewType;
}
