#include "KvPlPlotInfoValidator.h"

ODRX_CONS_DEFINE_MEMBERS(CKvPlPlotInfoValidator, CKvPlObject, RXIMPL_CONSTR)

CKvPlPlotInfoValidator::CKvPlPlotInfoValidator() : CKvPlObject(new CKvPlPlotInfoValidatorImp)
{
}

CKvPlPlotInfoValidator::CKvPlPlotInfoValidator(CKvPlSystemInternals* impl) : CKvPlObject(impl)
{
}
