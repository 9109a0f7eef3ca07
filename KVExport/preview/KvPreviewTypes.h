#ifndef KV_PREVIEW_TYPES_H
#define KV_PREVIEW_TYPES_H

#include "KvExportDefs.h"

#include <QMetaType>

// What a preview task is asked for. Values other than these are live paper previews: a blank
// page of the fitted paper first, then a small render composed into it.
enum PreviewType
{
    EmptyPreview = 0,    // no render; an empty image is sent
    SmallPreview = 4,    // rendered at the size of the tallest screen
    SoftwarePreview = 6, // the page setup rendered without fitting it to a size
    HardwarePreview = 7  // the same with hardware acceleration
};

// The flags a preview task renders with.
namespace KvPreviewRender
{
enum RenderFlags
{
    RenderNormal = 1,   // a plain render
    RenderHardware = 2, // the plotter's hardware acceleration on
    RenderSmall = 4     // the thread's small-preview plotter instead of the normal one
};

// The flags of a preview type (0 for EmptyPreview).
KVEXPORT_API int renderFlags(int previewType);
// The type a request for a hardware preview becomes: software when GL is vetoed.
KVEXPORT_API int acceptedPreviewType(int previewType, bool glVetoed);
} // namespace KvPreviewRender

Q_DECLARE_METATYPE(PreviewType)

#endif
