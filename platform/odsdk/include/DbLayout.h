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
  // The viewports of the layout: those of its block table record, in the order they were
  // appended; the first is the overall viewport (null when there is none).
  void getViewportArray(OdDbObjectIdArray& viewportIds) const;
  OdDbObjectId overallVportId() const;
  // The layout's active viewport: for the model layout a viewport table record ("*Active"
  // in a new drawing), null for paper-space layouts of this SDK.
  OdDbObjectId activeViewportId() const;
  void setActiveViewportId(const OdDbObjectId& viewportId);
  // Whether all annotative objects show, whatever their scales (on for a new layout).
  bool annoAllVisible() const;
  void setAnnoAllVisible(bool allVisible);

  void copyFrom(const OdRxObject* pSource) override;

protected:
  OdDbLayout() = default;

private:
  OdString m_layoutName;
  OdDbObjectId m_blockTableRecordId;
  int m_tabOrder = 0;
  OdDbObjectId m_activeViewportId;
  bool m_annoAllVisible = true;
};

typedef OdSmartPtr<OdDbLayout> OdDbLayoutPtr;

#endif
