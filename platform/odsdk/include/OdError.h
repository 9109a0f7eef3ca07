// Exceptions thrown by the SDK. OdError is not a std::exception.
#ifndef OD_ERROR_H
#define OD_ERROR_H

#include "OdString.h"

#include <memory>

class OdRxClass;

// A readable description of a result code.
OdString odrxResultToString(OdResult result);

class OdError {
public:
  explicit OdError(OdResult code);
  explicit OdError(const OdString& description);          // code eExtendedError
  OdError(OdResult code, const OdString& description);
  virtual ~OdError();

  OdResult code() const;
  OdString description() const;

private:
  struct Context;
  std::shared_ptr<const Context> m_pContext;
};

class OdError_NotThatKindOfClass : public OdError {
public:
  OdError_NotThatKindOfClass(const OdRxClass* pFrom, const OdRxClass* pTo);
  const OdRxClass* fromClass() const { return m_pFrom; }
  const OdRxClass* toClass() const { return m_pTo; }

private:
  const OdRxClass* m_pFrom;
  const OdRxClass* m_pTo;
};

class OdError_InvalidIndex : public OdError {
public:
  OdError_InvalidIndex();
};

#endif
