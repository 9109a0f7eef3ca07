#ifndef KV_PL_PLOT_INFO_H
#define KV_PL_PLOT_INFO_H

#include "KvPlObject.h"

// Implementation of CKvPlPlotInfo.
class KVEXPORT_API CKvPlPlotInfoImp : public CKvPlObjectImp
{
};

// One plot job as the plot object model holds it: its layout, page-setup overrides and
// device override.
class KVEXPORT_API CKvPlPlotInfo : public CKvPlObject
{
public:
    ODRX_DECLARE_MEMBERS(CKvPlPlotInfo);

    CKvPlPlotInfo();
    explicit CKvPlPlotInfo(CKvPlSystemInternals* impl);

    void addRef() override {}
    void release() override {}
};

#endif
