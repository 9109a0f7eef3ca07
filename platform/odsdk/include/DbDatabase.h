// OdDbDatabase: a drawing. Holds one reference to each of its objects and releases them
// when it goes; ids of a deleted database are no longer valid.
//
// A new database has a block table with "*Model_Space" and "*Paper_Space", the layout
// dictionary ("ACAD_LAYOUT" in the named objects dictionary) with the layouts "Model"
// (model type, tab order 0, block *Model_Space) and "Layout1" (tab order 1, block
// *Paper_Space), an empty plot-settings dictionary ("ACAD_PLOTSETTINGS"), a RegApp table
// with "ACAD", a view table and a viewport table with the record "*Active", the model
// layout's active viewport. The current layout is "Model"; the measurement is English.
#ifndef DB_DATABASE_H
#define DB_DATABASE_H

#include "DbIdMapping.h"
#include "DbObject.h"
#include "Ge/GePoint2d.h"
#include "Ge/GePoint3d.h"

class OdGeMatrix3d;

namespace OdDb {
// The drawing's units system (MEASUREMENT): imperial or metric.
enum MeasurementValue { kEnglish = 0, kMetric = 1 };
}  // namespace OdDb

class OdDbDatabase : public OdRxObject {
public:
  ODRX_DECLARE_MEMBERS(OdDbDatabase);
  ~OdDbDatabase() override;

  // Makes pObj resident: gives it an id and a handle (the given one when free), sets its
  // database and owner. Throws OdError(eAlreadyInDb) for an object already resident.
  OdDbObjectId addOdDbObject(OdDbObject* pObj, OdDbObjectId ownerId = OdDbObjectId::kNull,
                             OdDbHandle handle = 0);
  // Room in the handle map for that many objects, so that reading a drawing of a known
  // size does not grow it step by step. A hint: more objects may still be added.
  void reserveObjects(OdUInt64 count);
  // A count that goes up whenever the drawing may have changed: an object opened for write
  // (or upgraded to write), added or erased, the current layout set, a header variable
  // set. Equal counts mean nothing was changed in between.
  OdUInt64 modificationCount() const;

  // The id of that handle; null when none (a new id without object when createIfNotFound).
  OdDbObjectId getOdDbObjectId(const OdDbHandle& handle, bool createIfNotFound = false);

  OdDbObjectId getNamedObjectsDictionaryId() const;
  OdDbObjectId getLayoutDictionaryId(bool createIfNotFound = false);
  OdDbObjectId getPlotSettingsDictionaryId(bool createIfNotFound = false);
  OdDbObjectId getRegAppTableId() const;
  OdDbObjectId getViewTableId() const;
  OdDbObjectId getViewportTableId() const;
  OdDbObjectId getBlockTableId() const;
  OdDbObjectId getLayerTableId() const;
  OdDbObjectId getLayerZeroId() const;
  OdDbObjectId getLinetypeTableId() const;
  OdDbObjectId getTextStyleTableId() const;
  OdDbObjectId getTextStyleStandardId() const;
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
  // Whether linetypes seen through paper-space viewports are scaled by the viewport's scale
  // (their dashes then have the same length on paper in every viewport); on by default.
  bool getPSLTSCALE() const;
  void setPSLTSCALE(bool scaleByViewport);

  // Whether lineweights are shown: off in a new drawing.
  bool getLWDISPLAY() const;
  void setLWDISPLAY(bool display);

  OdDb::MeasurementValue getMEASUREMENT() const;
  void setMEASUREMENT(OdDb::MeasurementValue measurement);

  // Clones symbol-table records of this database into the owner, a symbol table of another
  // database that takes records of their kind (a block record into a block table, ...).
  // A record whose name the owner already has is mapped onto that record, which
  // kDrcReplace overwrites and kDrcIgnore keeps. A block record that belongs to a layout
  // brings the layout along into the destination's layout dictionary (same rule by
  // name), and records that a clone refers to (a layout's plot view and active viewport)
  // come along into their tables; references are translated to the clones, and the
  // applications of copied extended data are registered in the destination. Every pair
  // goes into idMap, which records the databases and the rule. References are always
  // translated at once, whatever deferXlation says.
  // Throws OdError before anything is cloned: eNullObjectId for a null owner or id,
  // eWrongDatabase for an owner of this database (or of another database than idMap's
  // destination) or an id of another database, eWasErased for an erased object,
  // eInvalidOwnerObject for an owner that is no symbol table or not the table of an id's
  // kind, eNotApplicable for an id that is no symbol-table record, eNotImplementedYet for
  // a rule other than kDrcIgnore and kDrcReplace.
  void wblockCloneObjects(const OdDbObjectIdArray& objectIds, OdDbObjectId ownerId, OdDbIdMapping& idMap,
                          OdDb::DuplicateRecordCloning duplicateRecordCloning, bool deferXlation = false);

  // The header's drawing limits and extents of model space (LIMMIN/LIMMAX, EXTMIN/EXTMAX)
  // and of paper space (PLIMMIN/PLIMMAX, PEXTMIN/PEXTMAX). A new drawing has limits
  // (0,0)-(12,9) and empty extents: EXTMIN (1e20,1e20,1e20) above EXTMAX (-1e20,...).
  OdGePoint2d getLIMMIN() const;
  OdGePoint2d getLIMMAX() const;
  OdGePoint3d getEXTMIN() const;
  OdGePoint3d getEXTMAX() const;
  OdGePoint2d getPLIMMIN() const;
  OdGePoint2d getPLIMMAX() const;
  OdGePoint3d getPEXTMIN() const;
  OdGePoint3d getPEXTMAX() const;
  void setLIMMIN(const OdGePoint2d& point);
  void setLIMMAX(const OdGePoint2d& point);
  void setEXTMIN(const OdGePoint3d& point);
  void setEXTMAX(const OdGePoint3d& point);
  void setPLIMMIN(const OdGePoint2d& point);
  void setPLIMMAX(const OdGePoint2d& point);
  void setPEXTMIN(const OdGePoint3d& point);
  void setPEXTMAX(const OdGePoint3d& point);

  // Inserts the model space of pSource into this drawing's model space, transformed by
  // xform (its origin, uniform scale and rotation about z are taken): the source's layers
  // and blocks that this drawing lacks (by name) are copied, and the source's model-space
  // entities become a new anonymous block placed by one block reference. The source is
  // left as it is (it is always preserved). Throws OdError(eInvalidInput) for a null
  // source or this drawing itself.
  void insert(const OdGeMatrix3d& xform, OdDbDatabase* pSource, bool preserveSourceDatabase = true);

  // The file the drawing was read from or last saved to; empty for a new drawing.
  const OdString& getFilename() const;
  void setFilename(const OdString& fileName);

protected:
  OdDbDatabase();
  // Lets go of every object and makes the database as a new one is (ids of the old
  // objects are no longer valid; the file name is kept). For readers that must leave an
  // empty drawing after a failure.
  void resetToNew();

private:
  void makeNew();
  void releaseObjects();
  OdDbDatabase(const OdDbDatabase&) = delete;
  OdDbDatabase& operator=(const OdDbDatabase&) = delete;

  struct Data;
  Data* m_pData;
  friend struct OdDbObjectInternals;
};

typedef OdSmartPtr<OdDbDatabase> OdDbDatabasePtr;

#endif
