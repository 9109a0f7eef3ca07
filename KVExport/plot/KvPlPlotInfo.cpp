#include "KvPlPlotInfo.h"

ODRX_CONS_DEFINE_MEMBERS(CKvPlPlotInfo, CKvPlObject, RXIMPL_CONSTR)

CKvPlPlotInfo::CKvPlPlotInfo() : CKvPlObject(new CKvPlPlotInfoImp)
{
}

CKvPlPlotInfo::CKvPlPlotInfo(CKvPlSystemInternals* impl) : CKvPlObject(impl)
{
}
