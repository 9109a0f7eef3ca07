#pragma once

// Reads a DXF drawing into a new drawing database. The file's group stream is tokenized
// here (KvDxfGroupParser) and reported as dxflib reports it, the objects dxflib knows through
// its creation interface; the groups it does not report (the block of a dimension,
// viewports, attribute definitions and flags, layouts, the paper space header) are taken
// from the group stream beside them. dxflib itself, the reference reader, reads instead when
// the tests ask for it (KvDxfReaderTestSupport.h).

#include <map>
#include <string>

#include "DbDatabase.h"

namespace KvDxf
{
// Entities passed over, counted by their DXF name.
struct ReadReport
{
    OdUInt32 skippedEntities = 0;
    std::map<std::string, OdUInt32> skippedByKind;
};

// Reads the file into the database, which must be new. Throws OdError: eFileNotFound when
// the file is missing, eFileAccessErr when it cannot be read, eInvalidInput when it is no
// DXF drawing or is cut short (the description names the file and says which). On a throw
// the database holds part of the drawing: the caller empties it.
void readFile(OdDbDatabase* database, const std::string& path, ReadReport& report);
} // namespace KvDxf
