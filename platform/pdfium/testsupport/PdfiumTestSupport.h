#pragma once

// Control over the PDF library for tests: counts of its calls and of open documents, and
// saves made to fail part-way.

namespace KvPdfiumTest
{
struct Counts
{
    int initLibrary = 0;
    int destroyLibrary = 0;
    int openDocuments = 0; // loaded or created and not yet closed
};
Counts counts();

// The next saves stop after writing that many bytes and answer failure (a negative
// count: saves run to the end).
void setSaveFailsAfter(long bytes);

// Counts back to 0 (open documents excepted) and saves to normal.
void reset();
} // namespace KvPdfiumTest
