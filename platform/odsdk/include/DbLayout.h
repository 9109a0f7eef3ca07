// OdDbLayout: a layout tab, a page setup with a name, a block and a tab order. Layouts
// live in the layout dictionary under their names.
#ifndef DB_LAYOUT_H
#define DB_LAYOUT_H

#include "DbPlotSettings.h"

class OdDbLayout : public OdDbPlotSettings {
public:
  ODRX_DECLARE_MEMBERS(OdDbLayout);

  OdString getLayoutName() const;
  void setLayoutName(const OdString& layoutName);
  OdDbObjectId getBlockTableRecordId() const;
  void setBlockTableRecordId(const OdDbObjectId& blockTableRecordId);
  int getTabOrder() const;
  void setTabOrder(int tabOrder);
  // The viewports of the layout (none in this SDK: the array is emptied).
  void getViewportArray(OdDbObjectIdArray& viewportIds) const;
  OdDbObjectId overallVportId() const;

  void copyFrom(const OdRxObject* pSource) override;

protected:
  OdDbLayout() = default;

private:
  OdString m_layoutName;
  OdDbObjectId m_blockTableRecordId;
  int m_tabOrder = 0;
};

typedef OdSmartPtr<OdDbLayout> OdDbLayoutPtr;

#endif
