// OdDbDatabase: a drawing. Holds one reference to each of its objects and releases them
// when it goes; ids of a deleted database are no longer valid.
//
// A new database has a block table with "*Model_Space" and "*Paper_Space", the layout
// dictionary ("ACAD_LAYOUT" in the named objects dictionary) with the layouts "Model"
// (model type, tab order 0, block *Model_Space) and "Layout1" (tab order 1, block
// *Paper_Space), an empty plot-settings dictionary ("ACAD_PLOTSETTINGS"), a RegApp table
// with "ACAD", a view table and a viewport table. The current layout is "Model".
#ifndef DB_DATABASE_H
#define DB_DATABASE_H

#include "DbObject.h"

class OdDbDatabase : public OdRxObject {
public:
  ODRX_DECLARE_MEMBERS(OdDbDatabase);
  ~OdDbDatabase() override;

  // Makes pObj resident: gives it an id and a handle (the given one when free), sets its
  // database and owner. Throws OdError(eAlreadyInDb) for an object already resident.
  OdDbObjectId addOdDbObject(OdDbObject* pObj, OdDbObjectId ownerId = OdDbObjectId::kNull,
                             OdDbHandle handle = 0);
  // The id of that handle; null when none (a new id without object when createIfNotFound).
  OdDbObjectId getOdDbObjectId(const OdDbHandle& handle, bool createIfNotFound = false);

  OdDbObjectId getNamedObjectsDictionaryId() const;
  OdDbObjectId getLayoutDictionaryId(bool createIfNotFound = false);
  OdDbObjectId getPlotSettingsDictionaryId(bool createIfNotFound = false);
  OdDbObjectId getRegAppTableId() const;
  OdDbObjectId getViewTableId() const;
  OdDbObjectId getViewportTableId() const;
  OdDbObjectId getBlockTableId() const;
  OdDbObjectId getModelSpaceId() const;
  OdDbObjectId getPaperSpaceId() const;

  OdDbObjectId currentLayoutId() const;
  // Throw OdError(eKeyNotFound) for an unknown layout.
  void setCurrentLayout(const OdString& layoutName);
  void setCurrentLayout(const OdDbObjectId& layoutId);
  // Null when there is no layout of that name (ignoring case).
  OdDbObjectId findLayoutNamed(const OdString& layoutName) const;
  // A new paper-space block and a layout for it in the layout dictionary, with the next
  // tab order. Throws OdError(eDuplicateKey) when the name is taken.
  OdDbObjectId createLayout(const OdString& layoutName, OdDbObjectId* pBlockTableRecId = 0);
  // Throws OdError(eKeyNotFound) / OdError(eDuplicateKey).
  void renameLayout(const OdString& oldName, const OdString& newName);
  // Erases the layout and its block. The model layout cannot go (OdError(eCannotBeErasedByCaller)).
  void deleteLayout(const OdString& layoutName);
  OdUInt32 countLayouts() const;

  // The plot-style mode: true when the drawing uses colour-dependent style tables (".ctb"),
  // false for named ones (".stb"). A new drawing is colour-dependent.
  bool getPSTYLEMODE() const;
  void setPSTYLEMODE(bool colorDependent);

  // The file the drawing was read from or last saved to; empty for a new drawing.
  const OdString& getFilename() const;
  void setFilename(const OdString& fileName);

protected:
  OdDbDatabase();

private:
  OdDbDatabase(const OdDbDatabase&) = delete;
  OdDbDatabase& operator=(const OdDbDatabase&) = delete;

  struct Data;
  Data* m_pData;
  friend struct OdDbObjectInternals;
};

typedef OdSmartPtr<OdDbDatabase> OdDbDatabasePtr;

#endif
