#ifndef KV_MEDIA_INFO_H
#define KV_MEDIA_INFO_H

#include "KvExportDefs.h"

#include "DbPlotSettingsValidatorPE.h"
#include "Ge/GePoint2d.h"
#include "KvString.h"
#include "OdArray.h"

#include <utility>

// One paper of a device. The four margins keep the order of
// OdDbPlotSettingsValidator2PE::Margins: the first is the left and the third the right
// margin; the second and fourth are the vertical margins, which each reader and writer
// takes as it documents.
struct MediaInfo
{
    CKvString localName;
    OdGePoint2d size;                                  // x width, y height, in units
    OdDbPlotSettingsValidator2PE::Margins margins{0.0, 0.0, 0.0, 0.0};
    int units = 0;                                     // 0 inches, 1 millimetres, 2 pixels
    bool filled = false;                               // size and margins are known
    int paperNumber = -1;                              // number in its source, -1 none
    bool custom = false;                               // defined by the user
    bool show = true;                                  // offered in paper lists

    double width() const { return size.x; }
    double height() const { return size.y; }

    // Local names compared exactly, sizes within the default tolerance, margins exactly, then
    // units, filled flag, paper number, custom and show flags.
    KVEXPORT_API bool operator!=(const MediaInfo& other) const;
};

// A device's papers in display order under their canonical names. Copies share one buffer
// until one of them is written.
typedef std::pair<CKvString, MediaInfo> MediaEntry;
typedef OdArray<MediaEntry> MediaList;

// One row of a built-in paper table.
struct MediaInfoBase
{
    const char* displayName;      // translated with the table's context
    const wchar_t* canonicalName; // never translated
    double width;
    double height;
    int units;
    double margins[4];            // in MediaInfo order
};

#endif
