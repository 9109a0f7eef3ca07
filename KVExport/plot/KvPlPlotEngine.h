#ifndef KV_PL_PLOT_ENGINE_H
#define KV_PL_PLOT_ENGINE_H

#include "KvExportDefs.h"

#include "KvString.h"

class CKvPlPlotInfo;
class CKvPlPlotPageInfo;
class CKvPlPlotProgress;
class CKvPlViewport;

// The steps through which a plot run reaches its output device, in the order the run calls
// them. Every step answers 0 on success; anything else makes the caller stop the run. This
// interface answers 4 to every step. The trailing void* of the steps is not read; the third
// argument of beginDocument is null or points to the run's CKvHairlineModule::HairlineData.
class KVEXPORT_API CKvPlPlotEngine
{
public:
    virtual int beginPlot(CKvPlPlotProgress* /*progress*/, void* /*reserved*/ = nullptr) { return 4; }
    virtual int endPlot(void* /*reserved*/ = nullptr) { return 4; }
    virtual int beginDocument(CKvPlPlotInfo& /*info*/, const CKvString& /*documentName*/, void* /*hairline*/,
                              int /*copies*/, bool /*plotToFile*/, const CKvString& /*fileName*/,
                              bool /*clip*/)
    {
        return 4;
    }
    virtual int endDocument(void* /*reserved*/ = nullptr) { return 4; }
    virtual int beginPage(CKvPlPlotPageInfo& /*pageInfo*/, CKvPlPlotInfo& /*info*/, bool /*lastPage*/,
                          void* /*reserved*/ = nullptr)
    {
        return 4;
    }
    virtual int endPage(void* /*reserved*/ = nullptr) { return 4; }
    virtual int beginGenerateGraphics(void* /*reserved*/ = nullptr) { return 4; }
    virtual int beginGenerateGraphics(CKvPlViewport*& /*viewport*/, void* /*reserved*/ = nullptr)
    {
        return 4;
    }
    virtual int endGenerateGraphics(void* /*reserved*/ = nullptr) { return 4; }
    virtual void destroy() {}
    virtual bool isBackgroundPackaging() const { return false; }
};

#endif
