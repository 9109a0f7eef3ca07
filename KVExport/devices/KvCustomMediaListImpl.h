#ifndef KV_CUSTOM_MEDIA_LIST_IMPL_H
#define KV_CUSTOM_MEDIA_LIST_IMPL_H

#include "KvExportDefs.h"
#include "KvMediaInfo.h"

#include "DbPlotSettings.h"

class CKvPlPlotConfigImp;

// The custom-paper side of a plot configuration, through which the drawings SDK's
// page-setup validator lists, adds and removes user-defined papers.
class KVEXPORT_API CKvCustomMediaListImpl
{
public:
    explicit CKvCustomMediaListImpl(CKvPlPlotConfigImp* owner);
    virtual ~CKvCustomMediaListImpl();

    // The canonical name of every paper of the media list, custom or not, in list order.
    virtual OdResult GetCustomMediaList(OdArray<OdString>& names) const;
    // Adds a custom paper; an empty name is replaced by one made from the size and units
    // ("User_<n>_(<w>_x_<h>)_<Inches|MM>", n the lowest number not yet taken) and handed
    // back. A name that is already listed (exact case) changes nothing and succeeds.
    virtual OdResult AddCustomMedia(OdString& name, const OdGePoint2d& size,
                                    const OdDbPlotSettingsValidator2PE::Margins& margins,
                                    OdDbPlotSettings::PlotPaperUnits units);
    // Removes the custom paper of that name (exact case); eKeyNotFound when there is none.
    // Papers of the device's own table are not removed (eNotApplicable).
    virtual OdResult RemoveCustomMedia(const OdString& name);
    // The paper of that canonical name (exact case), or null; valid until the list changes.
    virtual MediaInfo* GetCustomMedia(const OdString& name);
    virtual MediaList& GetList();
    virtual const MediaList& GetList() const;

    // The canonical and local name of a new paper. An empty name is replaced (and handed
    // back) by one made from the size and units, "User_<n>_(<w>_x_<h>)_<Inches|MM>" with n
    // the lowest number from 1 whose name the list does not hold (ignoring case); its local
    // name has blanks for the "_". A given name is both names.
    static CKvString nameNewPaper(const MediaList& list, OdString& name, const OdGePoint2d& size, int units,
                                  CKvString& localName);
    // A user-defined paper: filled, shown, without paper number.
    static MediaEntry newCustomPaper(const CKvString& canonicalName, const CKvString& localName,
                                     const OdGePoint2d& size, const OdDbPlotSettingsValidator2PE::Margins& margins,
                                     int units);

private:
    CKvPlPlotConfigImp* m_owner;
};

#endif
