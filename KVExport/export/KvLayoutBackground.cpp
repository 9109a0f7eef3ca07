/*
 * Tells whether a layout shows model space and picks the host's display background to match.
 */
#include "KvLayoutBackground.h"

#include "DbDatabase.h"
#include "DbLayout.h"
#include "KvSystemServices.h"

namespace KvLayoutBackground
{
bool isModelLayout(const OdDbLayout& layout)
{
    OdDbDatabase* database = layout.database();
    // A layout outside a database has no model space to compare with, so its own model type flag
    // decides.
    return database ? layout.getBlockTableRecordId() == database->getModelSpaceId() : layout.modelType();
}

bool isModelLayout(const OdDbObjectId& layoutId)
{
    OdDbLayoutPtr layout = OdDbLayout::cast(layoutId.openObject(OdDb::kForRead).get());
    return !layout.isNull() && isModelLayout(*layout);
}

ODCOLORREF hostBackground(const OdDbObjectId& layoutId)
{
    CKvSystemServices* services = GetKvSystemServices();
    return isModelLayout(layoutId) ? services->modelBackgroundColor() : services->layoutBackgroundColor();
}
} // namespace KvLayoutBackground
