// Saving documents through a writer callback.
#ifndef PUBLIC_FPDF_SAVE_H_
#define PUBLIC_FPDF_SAVE_H_

#include "fpdfview.h"

#ifdef __cplusplus
extern "C"
{
#endif

    // The caller's writer: version 1, and WriteBlock, called with the record itself and a
    // block of the file in order; it answers 1 when the block was written, 0 to stop the save.
    typedef struct FPDF_FILEWRITE_
    {
        int version;
        int (*WriteBlock)(struct FPDF_FILEWRITE_* pThis, const void* pData, unsigned long size);
    } FPDF_FILEWRITE;

// Flags of FPDF_SaveAsCopy.
#define FPDF_INCREMENTAL 1
#define FPDF_NO_INCREMENTAL 2
#define FPDF_REMOVE_SECURITY 3

    // Writes the whole document to the writer. 1 when every block was written; 0 when the
    // writer stopped the save, the document could not be written, or the library is not
    // initialised.
    FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDF_SaveAsCopy(FPDF_DOCUMENT document, FPDF_FILEWRITE* pFileWrite,
                                                        FPDF_DWORD flags);

#ifdef __cplusplus
}
#endif

#endif
