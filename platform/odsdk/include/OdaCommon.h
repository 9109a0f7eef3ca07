// Basic types, result codes and assertions shared by every part of the drawings SDK.
#ifndef ODA_COMMON_H
#define ODA_COMMON_H

#include <cstddef>
#include <cstdint>

typedef std::int8_t OdInt8;
typedef std::uint8_t OdUInt8;
typedef std::int16_t OdInt16;
typedef std::uint16_t OdUInt16;
typedef std::int32_t OdInt32;
typedef std::uint32_t OdUInt32;
typedef std::int64_t OdInt64;
typedef std::uint64_t OdUInt64;
typedef wchar_t OdChar;

// Wide literal: OD_T("abc") is L"abc".
#define OD_T(x) L##x

// Result codes answered by SDK operations and carried by OdError.
enum OdResult {
  eOk = 0,
  eNotImplementedYet = 1,
  eNotImplemented,
  eNotApplicable,
  eInvalidInput,
  eAmbiguousInput,
  eAmbiguousOutput,
  eOutOfMemory,
  eBufferTooSmall,
  eInvalidOpenState,
  eNotInDatabase,
  eAlreadyInDb,
  eNoDatabase,
  eWrongDatabase,
  eNullObjectId,
  eNullObjectPointer,
  eNullPtr,
  eWasErased,
  eWasNotErased,
  eNotOpenForRead,
  eNotOpenForWrite,
  eKeyNotFound,
  eDuplicateKey,
  eInvalidKey,
  eInvalidIndex,
  eNotThatKindOfClass,
  eRegappIdNotFound,
  eInvalidOwnerObject,
  eInvalidView,
  eInvalidPlotArea,
  eInvalidPlotInfo,
  eFileNotFound,
  eFileAccessErr,
  eNotInitializedYet,
  eCannotBeErasedByCaller,
  eExtendedError,
  eClassNotRegistered = 255,
  eClassAlreadyRegistered = 313
};

// Assertions: ODA_ASSERT(expr) reports a failed expression (in every build) to the
// function set with odSetAssertFunc. The default function prints to stderr and continues.
typedef void (*OdAssertFuncPtr)(const char* expr, const char* fileName, int nLine);
void odSetAssertFunc(OdAssertFuncPtr assertFunc);
OdAssertFuncPtr odGetAssertFunc();
void OdAssert(const char* expr, const char* fileName, int nLine);

#define ODA_ASSERT(exp) ((exp) ? (void)0 : ::OdAssert(#exp, __FILE__, __LINE__))
#define ODA_ASSERT_ONCE(exp) ODA_ASSERT(exp)
#define ODA_FAIL() ::OdAssert("Invalid Execution.", __FILE__, __LINE__)
#define ODA_FAIL_ONCE() ODA_FAIL()

#endif
