// OdDbLayoutManager: the process's layout manager. Its reactors tell the host's layout tabs
// about every layout change; a plot or export that changes layouts only for the time of the
// job switches them off meanwhile.
#ifndef DB_LAYOUT_MANAGER_H
#define DB_LAYOUT_MANAGER_H

class OdDbLayoutManager {
public:
  OdDbLayoutManager() = default;
  virtual ~OdDbLayoutManager() = default;

  bool layoutReactorsEnabled() const { return m_reactorsEnabled; }

private:
  OdDbLayoutManager(const OdDbLayoutManager&) = delete;
  OdDbLayoutManager& operator=(const OdDbLayoutManager&) = delete;

  bool m_reactorsEnabled = true;
  friend void kvSetLayoutReactorsEnabled(OdDbLayoutManager*, bool);
};

// false switches the layout reactors of the manager off, true on again; a null manager is
// ignored.
void kvSetLayoutReactorsEnabled(OdDbLayoutManager* pManager, bool enabled);

#endif
