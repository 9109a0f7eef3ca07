#ifndef KV_EXPORT_PAGE_DRAWING_H
#define KV_EXPORT_PAGE_DRAWING_H

#include "KvExportDefs.h"
#include "KvPageDrawing.h"

class CKvExportSettings;

// The drawing of a job's pages that the export roads hand the SDK's export modules: each page
// is its layout plotted through the device template set up for printing, on the module's
// painter and with the module's draw contexts. The drawing is only read, so pages can be
// drawn on several threads at once.
class KVEXPORT_API CKvExportPageDrawing : public CKvPageDrawing
{
public:
    // Which page setup a page is plotted with.
    enum PageSetups
    {
        // The layout's own, as stored in the drawing.
        kLayoutPageSetups,
        // The job's: page i the job's page setup i when it has one per page, else the job's
        // page setup for the job's layout and the layout's own for any other.
        kJobPageSetups
    };

    // The job is only read, and must outlive the drawing.
    CKvExportPageDrawing(const CKvExportSettings& job, PageSetups pageSetups);

    void drawPage(QPainter& painter, const CKvPageRequest& request,
                  const ContextMaker& makeContext) const override;
    bool drawsPagesConcurrently() const override;
    KvProgressorUtils::Progressor* progressor() const override;

private:
    const CKvExportSettings& m_job;
    PageSetups m_pageSetups;
};

#endif
