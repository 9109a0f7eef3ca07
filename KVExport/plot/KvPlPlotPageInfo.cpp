/*
 * Hands every query on a plot page to the implementation object held in the base class, so a page
 * made by the default constructor answers -1 throughout, shadedViewportType included.
 */
#include "KvPlPlotPageInfo.h"

ODRX_CONS_DEFINE_MEMBERS(CKvPlPlotPageInfo, CKvPlObject, RXIMPL_CONSTR)

CKvPlPlotPageInfo::CKvPlPlotPageInfo() : CKvPlObject(new CKvPlPlotPageInfoImp) {}

// The object must be a CKvPlPlotPageInfoImp, because impl() casts to that type without a check.
CKvPlPlotPageInfo::CKvPlPlotPageInfo(CKvPlSystemInternals* impl) : CKvPlObject(impl) {}

OdInt32 CKvPlPlotPageInfo::entityCount() const
{
    return impl()->entityCount();
}

OdInt32 CKvPlPlotPageInfo::rasterCount() const
{
    return impl()->rasterCount();
}

OdInt32 CKvPlPlotPageInfo::oleObjectCount() const
{
    return impl()->oleObjectCount();
}

OdInt32 CKvPlPlotPageInfo::gradientCount() const
{
    return impl()->gradientCount();
}

OdInt32 CKvPlPlotPageInfo::shadedViewportType() const
{
    return impl()->shadedViewportType();
}
