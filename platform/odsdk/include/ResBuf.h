// OdResBuf: a linked chain of typed values (group code and value), as used for
// extended data and Xrecords.
#ifndef RES_BUF_H
#define RES_BUF_H

#include "Ge/GePoint3d.h"
#include "RxObject.h"

class OdResBuf;
typedef OdSmartPtr<OdResBuf> OdResBufPtr;

// The value kind follows the group code: 1001, 1000, 1002-1004, 0-9, 100-109, 300-369
// and 5005 are strings; 1070, 60-79, 170-179, 270-289 and 370-389 16-bit integers; 1071,
// 90-99 and 5010 32-bit integers; 1040-1042, 40-59, 140-149 and 5001 doubles; 10-39 and
// 1010-1039 points. Getters of another kind answer 0 or empty. Numbers given to newRb are stored
// in the kind of the group code (an int given for a 1070 group is kept as a 16-bit value).
class OdResBuf : public OdRxObject {
public:
  ODRX_DECLARE_MEMBERS(OdResBuf);

  enum ValueType {
    kDxfText = 1,
    kDxfXdAsciiString = 1000,
    kDxfRegAppName = 1001,
    kDxfXdControlString = 1002,
    kDxfXdLayerName = 1003,
    kDxfXdBinaryChunk = 1004,
    kDxfXdHandle = 1005,
    kDxfXdXCoord = 1010,
    kDxfXdReal = 1040,
    kDxfXdDist = 1041,
    kDxfXdScale = 1042,
    kDxfXdInteger16 = 1070,
    kDxfXdInteger32 = 1071
  };
  enum Kind { kNone, kString, kInt16, kInt32, kDouble, kPoint };
  static Kind kindOf(int restype);

  static OdResBufPtr newRb(int restype = -1);
  static OdResBufPtr newRb(int restype, const OdString& value);
  static OdResBufPtr newRb(int restype, const OdChar* value);
  static OdResBufPtr newRb(int restype, OdInt16 value);
  static OdResBufPtr newRb(int restype, OdInt32 value);
  static OdResBufPtr newRb(int restype, double value);
  static OdResBufPtr newRb(int restype, const OdGePoint3d& value);

  int restype() const { return m_restype; }
  void setRestype(int restype) { m_restype = restype; }

  OdString getString() const;
  void setString(const OdString& value);
  OdInt16 getInt16() const;
  void setInt16(OdInt16 value);
  OdInt32 getInt32() const;
  void setInt32(OdInt32 value);
  double getDouble() const;
  void setDouble(double value);
  OdGePoint3d getPoint3d() const;
  void setPoint3d(const OdGePoint3d& value);

  OdResBufPtr next() const { return m_pNext; }
  // Links pNext after this one; answers the previous next.
  OdResBufPtr setNext(const OdResBufPtr& pNext);
  // The last element of the chain that starts here.
  OdResBufPtr last() const;
  // Puts the chain pRb after this element, in front of the old next; answers pRb.
  OdResBufPtr insert(OdResBuf* pRb);
  // A copy of the chain from this element on.
  OdResBufPtr copyChain() const;

  // Copies restype and value (not the link).
  void copyFrom(const OdRxObject* pSource) override;
  bool isEqualTo(const OdRxObject* pOther) const override;  // same restype and value

protected:
  OdResBuf() = default;

private:
  int m_restype = -1;
  OdString m_string;
  OdInt32 m_int = 0;
  double m_double = 0.0;
  OdGePoint3d m_point;
  OdResBufPtr m_pNext;
};

#endif
