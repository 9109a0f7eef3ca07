#ifndef KV_BUILT_IN_MEDIA_TABLES_H
#define KV_BUILT_IN_MEDIA_TABLES_H

#include "KvMediaInfo.h"

// The paper tables of the built-in devices; each answers its rows and their count. The
// DWF table also serves the DWFx and SVG devices.
namespace KvBuiltInMediaTables
{
const MediaInfoBase* dwf(int& count);
const MediaInfoBase* pdf(int& count);
const MediaInfoBase* jpg(int& count);
const MediaInfoBase* png(int& count);
} // namespace KvBuiltInMediaTables

#endif
