/*
 * Builds the library's error objects, each made of a result code and a readable text. Every
 * constructor ends in a shared Context: given a code alone, the text comes from
 * odrxResultToString; given a text alone, the code becomes eExtendedError. The derived errors at
 * the end fix the code themselves and pass it to these constructors.
 */
#include "OdError.h"

#include "RxObject.h"

// Held through a shared pointer, so copying that pointer while an error travels copies no text.
struct OdError::Context {
  OdResult code;
  OdString description;
};

OdString odrxResultToString(OdResult result) {
  // There is no default case: a code without a text of its own leaves the switch and gets its
  // number instead, so a code of value 9999 reads "Error 9999". A new code needs a line here to
  // get a proper text.
  switch (result) {
    case eOk: return OD_T("No error");
    case eNotImplementedYet: return OD_T("Not implemented yet");
    case eNotImplemented: return OD_T("Not implemented");
    case eNotApplicable: return OD_T("Not applicable");
    case eInvalidInput: return OD_T("Invalid input");
    case eAmbiguousInput: return OD_T("Ambiguous input");
    case eAmbiguousOutput: return OD_T("Ambiguous output");
    case eOutOfMemory: return OD_T("Out of memory");
    case eBufferTooSmall: return OD_T("Buffer too small");
    case eInvalidOpenState: return OD_T("Invalid open state");
    case eNotInDatabase: return OD_T("Not in database");
    case eAlreadyInDb: return OD_T("Already in database");
    case eNoDatabase: return OD_T("No database");
    case eWrongDatabase: return OD_T("Wrong database");
    case eNullObjectId: return OD_T("Null object Id");
    case eNullObjectPointer: return OD_T("Null object pointer");
    case eNullPtr: return OD_T("Null pointer");
    case eWasErased: return OD_T("Object was erased");
    case eWasNotErased: return OD_T("Object was not erased");
    case eNotOpenForRead: return OD_T("Not opened for read");
    case eNotOpenForWrite: return OD_T("Not opened for write");
    case eKeyNotFound: return OD_T("Key not found");
    case eDuplicateKey: return OD_T("Duplicate key");
    case eInvalidKey: return OD_T("Invalid key");
    case eInvalidIndex: return OD_T("Invalid index");
    case eNotThatKindOfClass: return OD_T("Not that kind of class");
    case eRegappIdNotFound: return OD_T("Registered application not found");
    case eInvalidOwnerObject: return OD_T("Invalid owner object");
    case eInvalidView: return OD_T("Invalid view");
    case eInvalidPlotArea: return OD_T("Invalid plot area");
    case eInvalidPlotInfo: return OD_T("Invalid plot info");
    case eFileNotFound: return OD_T("File not found");
    case eFileAccessErr: return OD_T("File access error");
    case eNotInitializedYet: return OD_T("Not initialized yet");
    case eCannotBeErasedByCaller: return OD_T("Cannot be erased by caller");
    case eExtendedError: return OD_T("Extended error");
    case eClassNotRegistered: return OD_T("Class is not registered");
    case eClassAlreadyRegistered: return OD_T("Class is already registered");
  }
  OdString text;
  text.format(OD_T("Error %d"), static_cast<int>(result));
  return text;
}

OdError::OdError(OdResult code) : m_pContext(std::make_shared<Context>(Context{code, odrxResultToString(code)})) {}

OdError::OdError(const OdString& description)
    : m_pContext(std::make_shared<Context>(Context{eExtendedError, description})) {}

// The given description replaces the standard text of the code; the two are not joined.
OdError::OdError(OdResult code, const OdString& description)
    : m_pContext(std::make_shared<Context>(Context{code, description})) {}

OdError::~OdError() = default;

OdResult OdError::code() const { return m_pContext->code; }

OdString OdError::description() const { return m_pContext->description; }

namespace {

// Either class may be null, which reads as "(unknown)", so that reporting a failed conversion does
// not itself dereference a null pointer.
OdString notThatKindText(const OdRxClass* pFrom, const OdRxClass* pTo) {
  const OdString from = pFrom ? pFrom->name() : OdString(OD_T("(unknown)"));
  const OdString to = pTo ? pTo->name() : OdString(OD_T("(unknown)"));
  return OdString(OD_T("Object of class ")) + from + OD_T(" can't be converted to ") + to;
}

}  // namespace

// The text is made from the arguments while the base is built, before m_pFrom and m_pTo are set,
// so it must not use those members.
OdError_NotThatKindOfClass::OdError_NotThatKindOfClass(const OdRxClass* pFrom, const OdRxClass* pTo)
    : OdError(eNotThatKindOfClass, notThatKindText(pFrom, pTo)), m_pFrom(pFrom), m_pTo(pTo) {}

OdError_InvalidIndex::OdError_InvalidIndex() : OdError(eInvalidIndex) {}
