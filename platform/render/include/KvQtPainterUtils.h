#pragma once

class CKvView;
class CKvGsMetafileContext;
class QPainter;

namespace KvQtPainterUtils
{
// Clip modes, to be combined.
enum ClipMode
{
    kClipPainterToViewport = 0x1, // the painter's clip becomes the view's viewport
    kClipContextToViewport = 0x2, // the context gets the viewport as clip boundary
    kClipToPlotArea = 0x4,        // both are limited to the device's plot area, when set
    kClipReplace = 0x8,           // the painter's clip replaces any earlier one
    kClipAll = 0xF,
};

// Sets up clipping of the view's drawing on the context and / or the painter (either may
// be null) by the mode.
void SetClip(CKvView* view, CKvGsMetafileContext* context, QPainter* painter, int mode);
} // namespace KvQtPainterUtils
