// This build's addition to the bookmark calls: outlines made from a list of titles.
#ifndef PUBLIC_FPDF_BOOKMARK_EXT_H_
#define PUBLIC_FPDF_BOOKMARK_EXT_H_

#include "fpdfview.h"

#ifdef __cplusplus
extern "C"
{
#endif

    // Replaces the document's outline with one top-level entry per title, in order. Each
    // FPDF_ImportPages call into the document made a run of pages; the titles go to the
    // first pages of those runs, in page order. A document without imported runs gives its
    // titles to its pages in order. Titles beyond the runs (or pages) are left out. False for
    // a null document, no titles, or a library that is not initialised.
    FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDF_BOOKMARK_CreateBookMarksForEachPage(
        FPDF_DOCUMENT document, const FPDF_WIDESTRING* titles, int count);

#ifdef __cplusplus
}
#endif

#endif
