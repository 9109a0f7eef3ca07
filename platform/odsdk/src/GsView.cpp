#include "Gs/GsView.h"

ODRX_CONS_DEFINE_MEMBERS(OdGsView, OdRxObject, RXIMPL_CONSTR)
