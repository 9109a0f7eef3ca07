// Page import between documents.
#ifndef PUBLIC_FPDF_PPO_H_
#define PUBLIC_FPDF_PPO_H_

#include "fpdfview.h"

#ifdef __cplusplus
extern "C"
{
#endif

    // Imports pages of src_doc into dest_doc before the page at index (at the end for an
    // index at or beyond the page count). pagerange lists one-based pages and ranges, as
    // "1,3,5-7"; null imports every page. False for a bad range, a document that is null or
    // the same as the other, or a library that is not initialised.
    FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDF_ImportPages(FPDF_DOCUMENT dest_doc, FPDF_DOCUMENT src_doc,
                                                         FPDF_BYTESTRING pagerange, int index);

#ifdef __cplusplus
}
#endif

#endif
