// The PDF library's core calls: start and end of the library, loading documents, their
// page count and the reason the last call failed.
#ifndef PUBLIC_FPDFVIEW_H_
#define PUBLIC_FPDFVIEW_H_

#if defined(_WIN32)
#define FPDF_EXPORT __declspec(dllexport)
#else
#define FPDF_EXPORT __attribute__((visibility("default")))
#endif
#define FPDF_CALLCONV

#ifdef __cplusplus
extern "C"
{
#endif

    typedef struct fpdf_document_t__* FPDF_DOCUMENT;
    typedef int FPDF_BOOL;
    typedef unsigned long FPDF_DWORD;
    typedef const char* FPDF_BYTESTRING;
    // Paths and texts of this build are wide-character strings (wchar_t), zero-terminated.
    typedef const wchar_t* FPDF_WIDESTRING;
    typedef FPDF_WIDESTRING FPDF_STRING;

// Reasons of FPDF_GetLastError.
#define FPDF_ERR_SUCCESS 0  // no error
#define FPDF_ERR_UNKNOWN 1  // the library is not initialised, or another failure
#define FPDF_ERR_FILE 2     // the file is missing or cannot be read
#define FPDF_ERR_FORMAT 3   // the file is no PDF document or is damaged
#define FPDF_ERR_PASSWORD 4 // the document needs a password that was not given

    // Starts the library; documents can be made and loaded until FPDF_DestroyLibrary.
    FPDF_EXPORT void FPDF_CALLCONV FPDF_InitLibrary(void);
    // Ends the library. Documents still open stay open but refuse every call except
    // FPDF_CloseDocument until the library is started again.
    FPDF_EXPORT void FPDF_CALLCONV FPDF_DestroyLibrary(void);

    // Loads the document of that path; password may be null. Null on failure (see
    // FPDF_GetLastError). Damaged files are not repaired: they fail with FPDF_ERR_FORMAT.
    FPDF_EXPORT FPDF_DOCUMENT FPDF_CALLCONV FPDF_LoadDocument(FPDF_STRING file_path,
                                                              FPDF_BYTESTRING password);
    // The number of pages; 0 for a null document.
    FPDF_EXPORT int FPDF_CALLCONV FPDF_GetPageCount(FPDF_DOCUMENT document);
    // Closes a loaded or created document; nothing for null. Pages that another document
    // imported from it stay valid there.
    FPDF_EXPORT void FPDF_CALLCONV FPDF_CloseDocument(FPDF_DOCUMENT document);
    // The reason the last failed call of this thread failed.
    FPDF_EXPORT unsigned long FPDF_CALLCONV FPDF_GetLastError(void);

#ifdef __cplusplus
}
#endif

#endif
