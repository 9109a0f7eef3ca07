#ifndef KV_PL_PLOT_PAGE_INFO_H
#define KV_PL_PLOT_PAGE_INFO_H

#include "KvPlObject.h"

// Implementation of CKvPlPlotPageInfo.
class KVEXPORT_API CKvPlPlotPageInfoImp : public CKvPlObjectImp
{
};

// The page information of one sheet of a plot.
class KVEXPORT_API CKvPlPlotPageInfo : public CKvPlObject
{
public:
    ODRX_DECLARE_MEMBERS(CKvPlPlotPageInfo);

    CKvPlPlotPageInfo();
    explicit CKvPlPlotPageInfo(CKvPlSystemInternals* impl);

    void addRef() override {}
    void release() override {}
};

#endif
