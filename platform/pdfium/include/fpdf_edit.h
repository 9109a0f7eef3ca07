// Making documents.
#ifndef PUBLIC_FPDF_EDIT_H_
#define PUBLIC_FPDF_EDIT_H_

#include "fpdfview.h"

#ifdef __cplusplus
extern "C"
{
#endif

    // A new document without pages; null when the library is not initialised.
    FPDF_EXPORT FPDF_DOCUMENT FPDF_CALLCONV FPDF_CreateNewDocument(void);

#ifdef __cplusplus
}
#endif

#endif
