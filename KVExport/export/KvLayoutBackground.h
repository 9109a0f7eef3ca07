#ifndef KV_LAYOUT_BACKGROUND_H
#define KV_LAYOUT_BACKGROUND_H

#include "ColorMapping.h"
#include "DbObjectId.h"

class OdDbLayout;

// Which space a layout shows, and the host's display background of that space.
namespace KvLayoutBackground
{
// True when the layout's block is its drawing's model space.
bool isModelLayout(const OdDbLayout& layout);
// The same for a layout id; false for an id that does not open as a layout.
bool isModelLayout(const OdDbObjectId& layoutId);
// The host's background colour of model space for the model layout, else of paper layouts.
ODCOLORREF hostBackground(const OdDbObjectId& layoutId);
} // namespace KvLayoutBackground

#endif
