// Registers the SDK's own run-time classes when the library is loaded, parents first,
// so that their desc() is never null for code using the library.
#include "AbstractViewPE.h"
#include "DbBlockReference.h"
#include "DbCurves.h"
#include "DbDatabase.h"
#include "DbDimension.h"
#include "DbPlanarEntities.h"
#include "DbText.h"
#include "DbDictionary.h"
#include "DbLayout.h"
#include "DbPlotSettingsValidator.h"
#include "DbPlotSettingsValidatorPE.h"
#include "Db3dSolid.h"
#include "DbSymbolTable.h"
#include "DbViewport.h"
#include "DbXrecord.h"
#include "Gi/GiContextForDbDatabase.h"
#include "Gi/GiDrawable.h"
#include "Gs/GsLayoutHelper.h"
#include "Gs/GsView.h"
#include "ResBuf.h"

namespace {

// The work is done in the constructor, which runs when the static object below is initialised. An
// exception that leaves it there ends the process through std::terminate, so a wrong entry shows
// up as soon as the library loads.
struct SdkClassRegistration {
  SdkClassRegistration() {
    OdRxObject::desc();
    OdRxClass::desc();
    // The order of these calls matters. A record gets its parent pointer when it is registered and
    // nothing here sets it afterwards, so a class placed above its parent would be left without
    // that link, and casts and isDerivedFrom would stop short. Put a new class below the one it
    // derives from, and once only.
    OdResBuf::rxInit();
    OdDbDatabase::rxInit();
    OdGiDrawable::rxInit();
    OdDbObject::rxInit();
    OdDbDictionaryIterator::rxInit();
    OdDbDictionary::rxInit();
    OdDbXrecord::rxInit();
    OdDbSymbolTableRecord::rxInit();
    OdDbSymbolTableIterator::rxInit();
    OdDbSymbolTable::rxInit();
    OdDbRegAppTableRecord::rxInit();
    OdDbRegAppTable::rxInit();
    OdDbAbstractViewTableRecord::rxInit();
    OdDbViewTableRecord::rxInit();
    OdDbViewTable::rxInit();
    OdDbViewportTableRecord::rxInit();
    OdDbViewportTable::rxInit();
    OdDbBlockTableRecord::rxInit();
    OdDbBlockTable::rxInit();
    OdDbLayerTableRecord::rxInit();
    OdDbLayerTable::rxInit();
    OdDbLinetypeTableRecord::rxInit();
    OdDbLinetypeTable::rxInit();
    OdDbTextStyleTableRecord::rxInit();
    OdDbTextStyleTable::rxInit();
    OdDbObjectIterator::rxInit();
    OdDbPlotSettings::rxInit();
    OdDbLayout::rxInit();
    OdDbPlotSettingsValidatorPE::rxInit();
    OdDbPlotSettingsValidator2PE::rxInit();
    OdDbPlotSettingsValidator::rxInit();
    OdDbPlotSettingsValidator2::rxInit();
    OdDbIdMapping::rxInit();
    OdGsView::rxInit();
    OdGsDevice::rxInit();
    OdGsLayoutHelper::rxInit();
    OdGsPaperLayoutHelper::rxInit();
    OdGiContext::rxInit();
    OdGiContextForDbDatabase::rxInit();
    OdDbEntity::rxInit();
    OdDbViewport::rxInit();
    OdDbCurve::rxInit();
    OdDbLine::rxInit();
    OdDbCircle::rxInit();
    OdDbArc::rxInit();
    OdDbEllipse::rxInit();
    OdDbPolyline::rxInit();
    OdDb2dPolyline::rxInit();
    OdDb3dPolyline::rxInit();
    OdDbSpline::rxInit();
    OdDbPoint::rxInit();
    OdDbText::rxInit();
    OdDbAttribute::rxInit();
    OdDbAttributeDefinition::rxInit();
    OdDbMText::rxInit();
    OdDbFilledQuad::rxInit();
    OdDbSolid::rxInit();
    OdDbTrace::rxInit();
    OdDbFace::rxInit();
    OdDbHatch::rxInit();
    OdDbBlockReference::rxInit();
    OdDbMInsertBlock::rxInit();
    OdDbDimension::rxInit();
    OdDb3dSolid::rxInit();
    // Has to come before the block below, which uses this class's record as the key of the
    // extensions. A query for a null class finds nothing.
    OdAbstractViewPE::rxInit();
    {
      // One object serves the three classes, so it must not keep state that belongs to a single
      // view. The extension lists keep it alive after this pointer goes out of scope.
      OdAbstractViewPEPtr pViewPE = OdRxObjectImpl<OdAbstractViewPE>::createObject();
      OdDbViewport::desc()->addX(OdAbstractViewPE::desc(), pViewPE.get());
      // getX looks at one class's own list, so the extension is added to each class that starts a
      // family of views.
      OdDbAbstractViewTableRecord::desc()->addX(OdAbstractViewPE::desc(), pViewPE.get());
      OdGsView::desc()->addX(OdAbstractViewPE::desc(), pViewPE.get());
    }
  }
};

// The records stay until the process ends: objects may outlive any order of unloading.
const SdkClassRegistration g_sdkClasses;

}  // namespace
