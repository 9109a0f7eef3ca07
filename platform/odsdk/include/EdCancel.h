// OdEdCancel: thrown to cancel a command. Deliberately not an OdError, so that it
// passes through "catch (OdError&)" blocks.
#ifndef ED_CANCEL_H
#define ED_CANCEL_H

class OdEdCancel {
public:
  OdEdCancel() = default;
  virtual ~OdEdCancel() = default;
};

#endif
