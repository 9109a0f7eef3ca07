#pragma once

// The reader that loads drawings (CKvDatabase::LoadFile). By default the library reads the
// file's groups itself; dxflib, the reference reader, builds the same database from the
// same file and is kept for the tests that compare the two.

namespace KvDxfTest
{
// Default off. Applies to the loads that start afterwards, on any thread.
void setReadsWithDxflib(bool on);
bool readsWithDxflib();
} // namespace KvDxfTest
