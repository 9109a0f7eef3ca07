#ifndef KV_EXPORT_UTILS_H
#define KV_EXPORT_UTILS_H

#include "KvExportDefs.h"

#include "DbObject.h"
#include "KvViewDrawInfo.h"
#include "OdArray.h"

#include "fpdf_save.h"

#include <string>
#include <vector>

class CKvDatabase;
class CKvExportSettings;
class CKvSelectionSet;
class QIODevice;

// Helpers that the export devices share and that the host calls.
namespace KvExportUtils
{
// The draw information for drawing the job's active view on its whole sheet in pixels:
// the drawing's viewport takes over what the host's view of it shows; the given palette of
// 256 colours, or the host's palette for the background of the active layout; unbounded
// extents; eye-to-output matrix from view units to pixels with y down.
KVEXPORT_API CKvViewDrawInfo CreateDrawInfo(const CKvExportSettings& job, const unsigned int* palette);

// The parts of the draw information that the export's draw information and the metafile
// device's share: the drawing's viewport takes over what the host's view of it shows; the
// host's palette for the background of the drawing's active space; lineweights drawn as the
// drawing shows them, unbounded extents, flag 0x10 and the job's plot transparency.
KVEXPORT_API void TakeOverHostView(CKvDatabase* database, const OdDbObjectId& viewportId);
KVEXPORT_API const ODCOLORREF* HostPalette(const CKvDatabase* database);
KVEXPORT_API void SetCommonDrawInfo(CKvViewDrawInfo& info, const CKvDatabase* database,
                                    const CKvExportSettings& job);

// The objects of the selection, opened for reading, in its order; an id that does not
// open keeps its place as a null entry. Empty for a null selection.
KVEXPORT_API OdArray<OdDbObjectPtr> GetSelectedObjects(const CKvSelectionSet* selection);
KVEXPORT_API OdArray<OdDbObjectPtr> GetSelectedObjects(const CKvExportSettings& job);

// Merges the PDF files, in order, into the output file, with one outline entry per file
// (its base name) at its first page. True when the merged file was saved.
//
// Every input must load: a missing, unreadable, damaged, password-protected or empty
// input fails the merge with a message naming the file, and no output is written. The
// output is written to a temporary file that replaces the output file only once the save
// succeeded, so an existing file is never left truncated; an empty input list answers
// false without a message.
//
// Merges are serialised: a merge from another thread waits for the one running. Messages
// are shown by the host on the GUI thread; from another thread they are posted to it (and
// shown when its event loop runs), and without an application they go to the log.
KVEXPORT_API bool joinPDFFiles(const std::vector<std::wstring>& inputs, const std::wstring& output);
} // namespace KvExportUtils

namespace PrintToSingleFileHelper
{
// The PDF library's writer record followed by the output stream it writes to.
struct KVEXPORT_API CKvPDFFileWrite : FPDF_FILEWRITE_
{
    explicit CKvPDFFileWrite(QIODevice* stream);

    // 1 after writing the whole block to the writer's stream; 0 for a null writer or a
    // stream that did not take all of it (a full disk).
    static int WriteBlockFunction(FPDF_FILEWRITE_* writer, const void* data, unsigned long size);

    QIODevice* m_stream; // not owned
};
} // namespace PrintToSingleFileHelper

#endif
