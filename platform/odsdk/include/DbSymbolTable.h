// Symbol tables and their records: RegApp, View, Viewport, Layer, Linetype, Text style and
// Block tables. Record names
// are compared ignoring case; tables keep their records in insertion order.
#ifndef DB_SYMBOL_TABLE_H
#define DB_SYMBOL_TABLE_H

#include "CmColor.h"
#include "DbLineWeight.h"
#include "DbObject.h"
#include "Ge/GePoint2d.h"
#include "Ge/GePoint2dArray.h"
#include "Ge/GePoint3d.h"

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class OdDbSymbolTableRecord : public OdDbObject {
public:
  ODRX_DECLARE_MEMBERS(OdDbSymbolTableRecord);

  OdString getName() const;
  void setName(const OdString& name);

  void copyFrom(const OdRxObject* pSource) override;

protected:
  OdDbSymbolTableRecord() = default;

private:
  friend class OdDbSymbolTable;
  friend struct OdDbObjectInternals;
  OdString m_name;
};
typedef OdSmartPtr<OdDbSymbolTableRecord> OdDbSymbolTableRecordPtr;

class OdDbSymbolTableIterator : public OdRxObject {
public:
  ODRX_DECLARE_MEMBERS(OdDbSymbolTableIterator);

  void start(bool atBeginning = true, bool skipErased = true);
  bool done() const;
  void step(bool forward = true, bool skipErased = true);
  OdDbObjectId getRecordId() const;
  OdDbSymbolTableRecordPtr getRecord(OdDb::OpenMode openMode = OdDb::kForRead, bool openErasedRec = false) const;

protected:
  OdDbSymbolTableIterator() = default;

private:
  friend class OdDbSymbolTable;
  void skip(bool forward, bool skipErased);
  OdDbObjectIdArray m_ids;
  int m_index = 0;
};
typedef OdSmartPtr<OdDbSymbolTableIterator> OdDbSymbolTableIteratorPtr;

class OdDbSymbolTable : public OdDbObject {
public:
  ODRX_DECLARE_MEMBERS(OdDbSymbolTable);

  // Erased records are passed over unless getErasedRecord; a live one is preferred.
  OdDbObjectId getAt(const OdString& name, bool getErasedRecord = false) const;
  OdDbSymbolTableRecordPtr getAt(const OdString& name, OdDb::OpenMode openMode, bool getErasedRecord = false) const;
  bool has(const OdString& name) const;
  bool has(const OdDbObjectId& id) const;
  // Makes the record resident (owned by this table) and appends it. A record of the same
  // name throws OdError(eDuplicateKey).
  OdDbObjectId add(OdDbSymbolTableRecord* pRecord);
  OdDbSymbolTableIteratorPtr newIterator(bool atBeginning = true, bool skipDeleted = true) const;

  void copyFrom(const OdRxObject* pSource) override;

protected:
  OdDbSymbolTable() = default;

private:
  // The records by lower-case name, in the order added, so that adding and finding a name
  // does not scan the table. Made by add (tables are written on one thread); lookups use it
  // only while no record in a database has been renamed since it was made, else scan.
  void indexRecords();
  bool indexIsCurrent() const;
  struct IdHash {
    std::size_t operator()(const OdDbObjectId& id) const { return id.hashValue(); }
  };
  OdDbObjectIdArray m_records;
  std::unordered_set<OdDbObjectId, IdHash> m_recordSet; // the ids of m_records
  std::unordered_map<std::wstring, std::vector<OdDbObjectId>> m_index;
  unsigned long m_indexRenames = ~0ul;
};
typedef OdSmartPtr<OdDbSymbolTable> OdDbSymbolTablePtr;

// --- RegApp -----------------------------------------------------------------------------
class OdDbRegAppTableRecord : public OdDbSymbolTableRecord {
public:
  ODRX_DECLARE_MEMBERS(OdDbRegAppTableRecord);

protected:
  OdDbRegAppTableRecord() = default;
};
typedef OdSmartPtr<OdDbRegAppTableRecord> OdDbRegAppTableRecordPtr;

class OdDbRegAppTable : public OdDbSymbolTable {
public:
  ODRX_DECLARE_MEMBERS(OdDbRegAppTable);

protected:
  OdDbRegAppTable() = default;
};
typedef OdSmartPtr<OdDbRegAppTable> OdDbRegAppTablePtr;

// --- View and viewport records share centre, height and width ---------------------------
class OdDbAbstractViewTableRecord : public OdDbSymbolTableRecord {
public:
  ODRX_DECLARE_MEMBERS(OdDbAbstractViewTableRecord);

  OdGePoint2d centerPoint() const;
  void setCenterPoint(const OdGePoint2d& centerPoint);
  double height() const;
  void setHeight(double height);
  double width() const;
  void setWidth(double width);

  void copyFrom(const OdRxObject* pSource) override;

protected:
  OdDbAbstractViewTableRecord() = default;

private:
  OdGePoint2d m_center;
  double m_height = 0.0;
  double m_width = 0.0;
};
typedef OdSmartPtr<OdDbAbstractViewTableRecord> OdDbAbstractViewTableRecordPtr;

class OdDbViewTableRecord : public OdDbAbstractViewTableRecord {
public:
  ODRX_DECLARE_MEMBERS(OdDbViewTableRecord);

  // Whether the view was made in a paper-space layout (false: a model-space view).
  bool isPaperspaceView() const;
  void setIsPaperspaceView(bool paperspace);
  void copyFrom(const OdRxObject* pSource) override;

protected:
  OdDbViewTableRecord() = default;

private:
  bool m_paperspace = false;
};
typedef OdSmartPtr<OdDbViewTableRecord> OdDbViewTableRecordPtr;

class OdDbViewTable : public OdDbSymbolTable {
public:
  ODRX_DECLARE_MEMBERS(OdDbViewTable);

protected:
  OdDbViewTable() = default;
};
typedef OdSmartPtr<OdDbViewTable> OdDbViewTablePtr;

class OdGsView;

class OdDbViewportTableRecord : public OdDbAbstractViewTableRecord {
public:
  ODRX_DECLARE_MEMBERS(OdDbViewportTableRecord);

  // The graphics view that shows the viewport, not owned; null when none. The view is no
  // data of the drawing: both need only read access, and copyFrom leaves it.
  OdGsView* gsView() const;
  void setGsView(OdGsView* pView);

protected:
  OdDbViewportTableRecord() = default;

private:
  OdGsView* m_pGsView = nullptr;
};
typedef OdSmartPtr<OdDbViewportTableRecord> OdDbViewportTableRecordPtr;

class OdDbViewportTable : public OdDbSymbolTable {
public:
  ODRX_DECLARE_MEMBERS(OdDbViewportTable);

protected:
  OdDbViewportTable() = default;
};
typedef OdSmartPtr<OdDbViewportTable> OdDbViewportTablePtr;

// --- Layers -----------------------------------------------------------------------------
// A layer: the colour, linetype and lineweight its ByLayer entities take, and whether its
// entities show (on and not frozen) and plot. A new layer is white (7), "Continuous",
// default lineweight, on, thawed and plottable.
class OdDbLayerTableRecord : public OdDbSymbolTableRecord {
public:
  ODRX_DECLARE_MEMBERS(OdDbLayerTableRecord);

  OdCmColor color() const {
    assertReadEnabled();
    return m_color;
  }
  void setColor(const OdCmColor& color);
  OdDb::LineWeight lineWeight() const {
    assertReadEnabled();
    return static_cast<OdDb::LineWeight>(m_lineWeight);
  }
  void setLineWeight(OdDb::LineWeight lineWeight);
  OdString linetypeName() const {
    assertReadEnabled();
    return m_linetype;
  }
  void setLinetypeName(const OdString& linetypeName);
  bool isOff() const {
    assertReadEnabled();
    return m_off;
  }
  void setIsOff(bool off);
  bool isFrozen() const {
    assertReadEnabled();
    return m_frozen;
  }
  void setIsFrozen(bool frozen);
  bool isPlottable() const {
    assertReadEnabled();
    return m_plottable;
  }
  void setIsPlottable(bool plottable);
  // The plot style name of named plot-style drawings; empty when none.
  OdString plotStyleName() const {
    assertReadEnabled();
    return m_plotStyle;
  }
  void setPlotStyleName(const OdString& name);

  void copyFrom(const OdRxObject* pSource) override;

protected:
  OdDbLayerTableRecord() = default;

private:
  OdString m_linetype = OdString(OD_T("Continuous"));
  OdString m_plotStyle;
  OdCmColor m_color = OdCmColor::fromIndex(7);
  OdInt16 m_lineWeight = OdDb::kLnWtByLwDefault;
  bool m_off = false;
  bool m_frozen = false;
  bool m_plottable = true;
};
typedef OdSmartPtr<OdDbLayerTableRecord> OdDbLayerTableRecordPtr;

class OdDbLayerTable : public OdDbSymbolTable {
public:
  ODRX_DECLARE_MEMBERS(OdDbLayerTable);

protected:
  OdDbLayerTable() = default;
};
typedef OdSmartPtr<OdDbLayerTable> OdDbLayerTablePtr;

// --- Linetypes --------------------------------------------------------------------------
// A linetype: a pattern of dashes repeated along a curve. Each dash length is a drawn dash
// when positive, a gap when negative and a dot when 0; patternLength() is the sum of their
// sizes. "Continuous" (and ByLayer, ByBlock) have no dashes: solid lines.
class OdDbLinetypeTableRecord : public OdDbSymbolTableRecord {
public:
  ODRX_DECLARE_MEMBERS(OdDbLinetypeTableRecord);

  OdString comments() const {
    assertReadEnabled();
    return m_comments;
  }
  void setComments(const OdString& comments);
  double patternLength() const {
    assertReadEnabled();
    return m_patternLength;
  }
  void setPatternLength(double length);
  int numDashes() const {
    assertReadEnabled();
    return static_cast<int>(m_dashes.size());
  }
  // Index out of range: OdError_InvalidIndex.
  double dashLengthAt(int index) const;
  void setNumDashes(int count); // new dashes are 0
  void setDashLengthAt(int index, double length);

  void copyFrom(const OdRxObject* pSource) override;

protected:
  OdDbLinetypeTableRecord() = default;

private:
  OdString m_comments;
  OdGeDoubleArray m_dashes;
  double m_patternLength = 0.0;
};
typedef OdSmartPtr<OdDbLinetypeTableRecord> OdDbLinetypeTableRecordPtr;

class OdDbLinetypeTable : public OdDbSymbolTable {
public:
  ODRX_DECLARE_MEMBERS(OdDbLinetypeTable);

protected:
  OdDbLinetypeTable() = default;
};
typedef OdSmartPtr<OdDbLinetypeTable> OdDbLinetypeTablePtr;

// --- Text styles ------------------------------------------------------------------------
// A text style: its font file (a TrueType file such as "arial.ttf" or an SHX shape font
// such as "txt"), the fixed text height (0: none, the text gives its height), the width
// factor and the obliquing angle (radians) that texts of the style take.
class OdDbTextStyleTableRecord : public OdDbSymbolTableRecord {
public:
  ODRX_DECLARE_MEMBERS(OdDbTextStyleTableRecord);

  OdString fileName() const {
    assertReadEnabled();
    return m_fileName;
  }
  void setFileName(const OdString& fileName);
  OdString bigFontFileName() const {
    assertReadEnabled();
    return m_bigFontFileName;
  }
  void setBigFontFileName(const OdString& fileName);
  double textSize() const {
    assertReadEnabled();
    return m_textSize;
  }
  void setTextSize(double size);
  double xScale() const {
    assertReadEnabled();
    return m_xScale;
  }
  void setXScale(double xScale);
  double obliquingAngle() const {
    assertReadEnabled();
    return m_oblique;
  }
  void setObliquingAngle(double angle);
  // A style of shapes rather than text (flag 1), and vertical text (flag 4).
  bool isShapeFile() const {
    assertReadEnabled();
    return m_shapeFile;
  }
  void setIsShapeFile(bool shapeFile);
  bool isVertical() const {
    assertReadEnabled();
    return m_vertical;
  }
  void setIsVertical(bool vertical);

  void copyFrom(const OdRxObject* pSource) override;

protected:
  OdDbTextStyleTableRecord() = default;

private:
  OdString m_fileName = OdString(OD_T("txt"));
  OdString m_bigFontFileName;
  double m_textSize = 0.0;
  double m_xScale = 1.0;
  double m_oblique = 0.0;
  bool m_shapeFile = false;
  bool m_vertical = false;
};
typedef OdSmartPtr<OdDbTextStyleTableRecord> OdDbTextStyleTableRecordPtr;

class OdDbTextStyleTable : public OdDbSymbolTable {
public:
  ODRX_DECLARE_MEMBERS(OdDbTextStyleTable);

protected:
  OdDbTextStyleTable() = default;
};
typedef OdSmartPtr<OdDbTextStyleTable> OdDbTextStyleTablePtr;

class OdDbEntity;
class OdDbObjectIterator;
typedef OdSmartPtr<OdDbObjectIterator> OdDbObjectIteratorPtr;

// --- Blocks -----------------------------------------------------------------------------
class OdDbBlockTableRecord : public OdDbSymbolTableRecord {
public:
  ODRX_DECLARE_MEMBERS(OdDbBlockTableRecord);

  OdDbObjectId getLayoutId() const;
  void setLayoutId(const OdDbObjectId& layoutId);
  bool isLayout() const;  // a layout is set

  // Makes the entity resident, owned by this record (open for write), and keeps it last.
  OdDbObjectId appendOdDbEntity(OdDbEntity* pEntity);
  // The record's entities that are not erased, in the order they were appended.
  void getEntityIds(OdDbObjectIdArray& entityIds) const;
  // Walks the entities in order (see OdDbObjectIterator): the way to draw a block.
  OdDbObjectIteratorPtr newIterator(bool atBeginning = true, bool skipErased = true) const;
  // How many entities were appended (erased ones too): a size hint for drawing.
  unsigned int numEntities() const;

  // The base point: the block point that a block reference's position stands for.
  OdGePoint3d origin() const;
  void setOrigin(const OdGePoint3d& origin);
  // Anonymous blocks ("*D.." dimension blocks, "*U.." and the like) and layout blocks.
  bool isAnonymous() const;
  // Blocks from external references are kept but empty (their drawings are not read).
  bool isFromExternalReference() const;
  void setIsFromExternalReference(bool xref);

  // Copies the layout, not the entities.
  void copyFrom(const OdRxObject* pSource) override;

protected:
  OdDbBlockTableRecord() = default;

private:
  OdDbObjectId m_layoutId;
  OdDbObjectIdArray m_entityIds;
  OdGePoint3d m_origin;
  bool m_xref = false;
  friend struct OdDbObjectInternals;
};
typedef OdSmartPtr<OdDbBlockTableRecord> OdDbBlockTableRecordPtr;

class OdDbBlockTable : public OdDbSymbolTable {
public:
  ODRX_DECLARE_MEMBERS(OdDbBlockTable);

protected:
  OdDbBlockTable() = default;
};
typedef OdSmartPtr<OdDbBlockTable> OdDbBlockTablePtr;

#endif
