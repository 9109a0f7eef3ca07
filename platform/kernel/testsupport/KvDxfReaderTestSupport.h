#pragma once

// The reader that loads drawings (CKvDatabase::LoadFile). By default the library reads the
// file's groups itself; dxflib, the reference reader, builds the same database from the
// same file and is kept for the tests that compare the two.

#include <cstddef>

namespace KvDxfTest
{
// Default off. Applies to the loads that start afterwards, on any thread.
void setReadsWithDxflib(bool on);
bool readsWithDxflib();

// The bytes the reader goes past before it gives them back to the system (default 8 MB);
// tests make it small so that every drawing they read gives its bytes back while it is
// read. Applies to the loads that start afterwards, on any thread; 0 takes back the default.
void setReleaseStep(std::size_t bytes);

// The BLOCKS and ENTITIES sections are read in pieces of about this many bytes side by
// side, however small they are (by default only sections of some megabytes are, in a few
// pieces for each core, for sixteen cores at most). Applies to the loads that start afterwards; 0 takes back the
// default.
void setPieceSize(std::size_t bytes);

// How the last load on this thread read its BLOCKS and ENTITIES sections.
struct PieceReport
{
    std::size_t pieces = 0; // read in this many pieces side by side, both together (0: at once)
    bool readAgain = false; // the pieces' reading of a section was refused, the section read at once
    bool readAhead = false; // the ENTITIES section was read while the BLOCKS section was appended
};
PieceReport lastPieceReport();
} // namespace KvDxfTest
