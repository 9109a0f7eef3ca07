// OdDbObject: the base of every database object.
//
// Open modes: an object that is not database-resident (made by createObject and never
// added) is always read- and write-enabled. A resident object is not open except while
// smart pointers obtained from OdDbObjectId::openObject are alive: kForRead opens it for
// read, kForWrite for write (write wins while the object stays open). When the last
// reference besides the database's goes, it is closed again. Setters call
// assertWriteEnabled (OdError(eNotOpenForWrite)), getters assertReadEnabled
// (OdError(eNotOpenForRead)).
#ifndef DB_OBJECT_H
#define DB_OBJECT_H

#include "DbObjectId.h"
#include "Gi/GiDrawable.h"
#include "ResBuf.h"

#include <atomic>
#include <memory>

class OdDbObject : public OdGiDrawable {
public:
  ODRX_DECLARE_MEMBERS(OdDbObject);
  ~OdDbObject() override;

  OdDbObjectId objectId() const;
  OdDbObjectId ownerId() const;
  void setOwnerId(OdDbObjectId ownerId);
  // The database the object records; a non-resident object may record one too.
  OdDbDatabase* database() const;
  bool isDBRO() const;
  bool isErased() const;
  OdResult erase(bool erasing = true);

  // An open object is readable without asking whether it is resident: every getter asks.
  bool isReadEnabled() const { return m_data.openMode != OdDb::kNotOpen || !isDBRO(); }
  bool isWriteEnabled() const;
  void assertReadEnabled() const {
    if (m_data.openMode == OdDb::kNotOpen)
      assertReadEnabledClosed();
  }
  void assertWriteEnabled() const;
  OdResult upgradeOpen();
  OdResult downgradeOpen();
  OdDb::OpenMode openMode() const;

  // A copy of the extended data of that application (a chain starting with its 1001
  // group), or of all applications when the name is empty; null when there is none.
  OdResBufPtr xData(const OdString& regappName = OdString::kEmpty) const;
  // Each 1001 group of the chain replaces that application's data (a 1001 group with
  // nothing after it removes it). When the object records a database, every application
  // must be in its RegApp table, else OdError(eRegappIdNotFound) and nothing changes.
  void setXData(const OdResBuf* xdata);

  OdDbObjectId extensionDictionary() const;
  // For a resident object: creates its extension dictionary (a dictionary it owns).
  void createExtensionDictionary();

  // Copies the data members (extended data included), not the id or owner.
  void copyFrom(const OdRxObject* pSource) override;

  // Internal: called by the reference counter when a reference goes.
  void odrxRefsDropped(long remaining);

protected:
  OdDbObject();

private:
  OdDbObject(const OdDbObject&) = delete;
  OdDbObject& operator=(const OdDbObject&) = delete;
  void assertReadEnabledClosed() const;  // throws when resident

  // Extended data and the extension dictionary: few objects have them.
  struct Extras;
  // The object's bookkeeping, held in the object itself.
  struct Data {
    Data();
    ~Data();
    OdDbStub* pStub = nullptr;   // set while resident
    OdDbDatabase* pDb = nullptr;  // the database a non-resident object records
    OdDbObjectId ownerId;
    // Read by any thread that reads the object; changed under OdDbObjectInternals::openLock.
    std::atomic<OdDb::OpenMode> openMode{OdDb::kNotOpen};
    std::atomic<int> openBaseRefs{0};  // references held when the object was opened
    bool erased = false;
    std::unique_ptr<Extras> pExtras;  // made when first needed
  };
  Data m_data;
  friend struct OdDbObjectInternals;
};

#endif
