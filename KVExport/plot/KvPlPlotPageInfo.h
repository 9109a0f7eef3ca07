#ifndef KV_PL_PLOT_PAGE_INFO_H
#define KV_PL_PLOT_PAGE_INFO_H

#include "KvPlObject.h"

#include "OdaCommon.h"

// Implementation of CKvPlPlotPageInfo. A page counts nothing: every count is -1 (unknown).
class KVEXPORT_API CKvPlPlotPageInfoImp : public CKvPlObjectImp
{
public:
    OdInt32 entityCount() const { return -1; }
    OdInt32 rasterCount() const { return -1; }
    OdInt32 oleObjectCount() const { return -1; }
    OdInt32 gradientCount() const { return -1; }
    OdInt32 shadedViewportType() const { return -1; }
};

// The page information of one sheet of a plot; the plot run makes one per page and passes
// it to the reactors and the device.
class KVEXPORT_API CKvPlPlotPageInfo : public CKvPlObject
{
public:
    ODRX_DECLARE_MEMBERS(CKvPlPlotPageInfo);

    CKvPlPlotPageInfo();
    explicit CKvPlPlotPageInfo(CKvPlSystemInternals* impl);

    void addRef() override {}
    void release() override {}

    OdInt32 entityCount() const;
    OdInt32 rasterCount() const;
    OdInt32 oleObjectCount() const;
    OdInt32 gradientCount() const;
    OdInt32 shadedViewportType() const;

private:
    const CKvPlPlotPageInfoImp* impl() const { return static_cast<const CKvPlPlotPageInfoImp*>(m_pImpl); }
};

#endif
