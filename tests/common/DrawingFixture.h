#ifndef KV_TESTS_DRAWING_FIXTURE_H
#define KV_TESTS_DRAWING_FIXTURE_H

// Small drawings for tests: a database with named page setups and views.

#include "DbDatabase.h"
#include "DbDictionary.h"
#include "DbPlotSettings.h"
#include "DbPlotSettingsValidator.h"
#include "DbSymbolTable.h"
#include "KvKernelTestSupport.h"
#include "OdTestSupport.h"

namespace KvTest
{
inline OdDbObjectId addPageSetup(OdDbDatabase* db, const OdString& name)
{
    OdDbDictionaryPtr dict = db->getPlotSettingsDictionaryId(true).safeOpenObject(OdDb::kForWrite);
    OdDbPlotSettingsPtr settings = OdDbPlotSettings::createObject();
    settings->setPlotSettingsName(name);
    return dict->setAt(name, settings);
}

inline OdDbObjectId addView(OdDbDatabase* db, const OdString& name)
{
    OdDbViewTablePtr table = db->getViewTableId().safeOpenObject(OdDb::kForWrite);
    OdDbViewTableRecordPtr view = OdDbViewTableRecord::createObject();
    view->setName(name);
    return table->add(view);
}

// The one page-setup validator that every test of a program installs in the host. Drawing page
// setups keep the first validator they find for the life of the library, so a test that makes
// one must install this validator first, never a validator of its own.
inline OdDbPlotSettingsValidator* sharedValidator()
{
    static OdDbPlotSettingsValidator2Ptr validator = OdDbPlotSettingsValidator2::createObject();
    return validator.get();
}

// Installs the shared validator with no calls recorded and no refusals.
inline OdDbPlotSettingsValidator* installSharedValidator()
{
    OdDbPlotSettingsValidator* validator = sharedValidator();
    KvKernelTest::setPlotSettingsValidator(validator);
    OdTestSupport::clearValidatorCalls(validator);
    OdTestSupport::clearRefusals(validator);
    return validator;
}

// Opens a page setup of the drawing for write, or throws.
inline OdDbPlotSettingsPtr openForWrite(const OdDbObjectId& id)
{
    return id.safeOpenObject(OdDb::kForWrite);
}

inline bool hasRegApp(OdDbDatabase* db, const OdString& name)
{
    OdDbRegAppTablePtr table = db->getRegAppTableId().safeOpenObject(OdDb::kForRead);
    return table->has(name);
}
} // namespace KvTest

#endif
