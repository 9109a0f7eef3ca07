#include "KvPlPlotPageInfo.h"

ODRX_CONS_DEFINE_MEMBERS(CKvPlPlotPageInfo, CKvPlObject, RXIMPL_CONSTR)

CKvPlPlotPageInfo::CKvPlPlotPageInfo() : CKvPlObject(new CKvPlPlotPageInfoImp)
{
}

CKvPlPlotPageInfo::CKvPlPlotPageInfo(CKvPlSystemInternals* impl) : CKvPlObject(impl)
{
}
