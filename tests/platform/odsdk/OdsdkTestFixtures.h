// Small helpers shared by the SDK stand-in's tests.
#ifndef ODSDK_TEST_FIXTURES_H
#define ODSDK_TEST_FIXTURES_H

#include "DbDatabase.h"
#include "DbDictionary.h"
#include "OdError.h"

#include <gtest/gtest.h>

#include <functional>

// The code of the OdError that f throws; eOk when it throws none.
inline OdResult thrownCode(const std::function<void()>& f) {
  try {
    f();
  } catch (const OdError& e) {
    return e.code();
  }
  return eOk;
}

// A fresh database and a page setup made resident in its plot-settings dictionary.
class DatabaseTest : public ::testing::Test {
protected:
  void SetUp() override { m_pDb = OdDbDatabase::createObject(); }

  OdDbObjectId addToPlotSettingsDictionary(const OdString& name, OdDbObject* pObj) {
    OdDbDictionaryPtr pDict = m_pDb->getPlotSettingsDictionaryId().safeOpenObject(OdDb::kForWrite);
    return pDict->setAt(name, pObj);
  }

  OdDbDatabasePtr m_pDb;
};

#endif
