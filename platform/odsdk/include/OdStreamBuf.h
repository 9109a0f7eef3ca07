// OdStreamBuf: a stream of bytes the SDK reads from (plot style tables, ACIS data) or
// writes to (exported files).
#ifndef OD_STREAM_BUF_H
#define OD_STREAM_BUF_H

#include "RxObject.h"

class OdStreamBuf : public OdRxObject {
public:
  // Length of the stream and the read position, in bytes.
  virtual OdUInt64 length() = 0;
  virtual OdUInt64 tell() = 0;
  // Moves the read position to the byte offset from the start.
  virtual void seek(OdUInt64 offset) = 0;
  virtual bool isEof() = 0;
  // Reads up to numBytes; answers how many were read.
  virtual OdUInt32 getBytes(void* buffer, OdUInt32 numBytes) = 0;
  // Writes the bytes at the position; answers how many were written (none for a stream
  // that is only read).
  virtual OdUInt32 putBytes(const void* /*buffer*/, OdUInt32 /*numBytes*/) { return 0; }

protected:
  OdStreamBuf() = default;
};

typedef OdSmartPtr<OdStreamBuf> OdStreamBufPtr;

#endif
