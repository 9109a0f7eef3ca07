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
#include <cstdint>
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
  bool isReadEnabled() const { return isOpen() || !isDBRO(); }
  bool isWriteEnabled() const;
  void assertReadEnabled() const {
    if (!isOpen())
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

  // Internal: the object's reference count, kept with its open state (see OdRxObjectImpl).
  void odrxOwnAddRef() { m_data.state.fetch_add(1, std::memory_order_relaxed); }
  bool odrxOwnRelease();
  long odrxOwnNumRefs() const { return static_cast<long>(m_data.state.load(std::memory_order_relaxed) & kRefsMask); }

protected:
  OdDbObject();

private:
  OdDbObject(const OdDbObject&) = delete;
  OdDbObject& operator=(const OdDbObject&) = delete;
  void assertReadEnabledClosed() const;  // throws when resident

  // The state word: the references (bits 0-31), the references held when the object was
  // opened (bits 32-60), erased (bit 61) and the open mode (bits 62-63: 0 not open, 1 for
  // read, 2 for write). It changes only by compare-and-swap, so that an open, its close
  // on the last release and any number of readers on other threads need no lock.
  static constexpr OdUInt64 kRefsMask = 0xFFFFFFFFull;
  static constexpr int kBaseShift = 32;
  static constexpr OdUInt64 kBaseMask = 0x1FFFFFFFull << kBaseShift;
  static constexpr OdUInt64 kErasedBit = 1ull << 61;
  static constexpr int kModeShift = 62;
  static constexpr OdUInt64 kModeMask = 3ull << kModeShift;
  static constexpr OdUInt64 kModeRead = 1ull << kModeShift;
  static constexpr OdUInt64 kModeWrite = 2ull << kModeShift;
  bool isOpen() const { return (m_data.state.load(std::memory_order_relaxed) & kModeMask) != 0; }

  // Extended data and the extension dictionary: few objects have them.
  struct Extras;
  // The object's bookkeeping, held in the object itself.
  struct Data {
    Data();
    ~Data();
    // The record while resident, else the database a non-resident object records (either
    // may be null): one word, the low bit telling which.
    OdDbStub* stub() const { return (place & 1) ? reinterpret_cast<OdDbStub*>(place & ~std::uintptr_t(1)) : nullptr; }
    OdDbDatabase* db() const { return (place & 1) ? nullptr : reinterpret_cast<OdDbDatabase*>(place); }
    void setStub(OdDbStub* pStub) { place = pStub ? (reinterpret_cast<std::uintptr_t>(pStub) | 1) : 0; }
    void setDb(OdDbDatabase* pDb) { place = reinterpret_cast<std::uintptr_t>(pDb); }
    std::uintptr_t place = 0;
    OdDbObjectId ownerId;
    std::atomic<OdUInt64> state{1};  // one reference, not open, not erased
    std::unique_ptr<Extras> pExtras;  // made when first needed
  };
  Data m_data;
  friend struct OdDbObjectInternals;
};

#endif
