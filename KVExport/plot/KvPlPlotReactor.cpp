/*
 * Supplies the default event bodies, which read none of their arguments: a null progress or file
 * name is accepted here, and an override need not call the base version.
 */
#include "KvPlPlotReactor.h"

void CKvPlPlotReactor::beginPlot(CKvPlPlotProgress*, PlotType) {}

void CKvPlPlotReactor::beginDocument(CKvPlPlotInfo&, const wchar_t*, int, bool, const wchar_t*) {}

void CKvPlPlotReactor::beginPage(CKvPlPlotPageInfo&, CKvPlPlotInfo&, bool) {}

void CKvPlPlotReactor::endPage(CKvPlPlotProgress::SheetCancelStatus) {}

void CKvPlPlotReactor::endDocument(CKvPlPlotProgress::PlotCancelStatus) {}

void CKvPlPlotReactor::endPlot(CKvPlPlotProgress::PlotCancelStatus) {}

void CKvPlPlotReactor::plotCancelled() {}

void CKvPlPlotReactor::pageCancelled() {}
