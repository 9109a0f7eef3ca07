#ifndef KV_PL_PLOT_INFO_VALIDATOR_H
#define KV_PL_PLOT_INFO_VALIDATOR_H

#include "KvPlObject.h"

#include <QtGlobal>

class CKvPlPlotInfo;

// Implementation of CKvPlPlotInfoValidator; it keeps no data.
class KVEXPORT_API CKvPlPlotInfoValidatorImp : public CKvPlObjectImp
{
public:
    // 0 when the plot info was validated, 4 when its first layout is not a layout.
    int validate(CKvPlPlotInfo& info) const;
};

// Checks and completes a plot job's information before it runs. It also keeps the media
// matching weights, threshold and policy that callers set; they start at 0 and "matching
// disabled".
class KVEXPORT_API CKvPlPlotInfoValidator : public CKvPlObject
{
public:
    ODRX_DECLARE_MEMBERS(CKvPlPlotInfoValidator);

    enum MatchingPolicy
    {
        kMatchDisabled = 1,
        kMatchEnabled = 2,
        kMatchEnabledCustom = 3,
        kMatchEnabledTmpCustom = 4
    };

    CKvPlPlotInfoValidator();
    explicit CKvPlPlotInfoValidator(CKvPlSystemInternals* impl);

    void addRef() override {}
    void release() override {}

    // Merges the first override page setup with the first layout into a private validated
    // page setup (asking the host's validator for the closest paper when it has none) and
    // stores a copy of the device's configuration: the device override when there is one,
    // else the page setup's device, which becomes the current device. 0 on success, 4 when
    // the first layout id does not open as a layout (the plot info then stays not validated).
    virtual int validate(CKvPlPlotInfo& info);
    virtual bool isCustomPossible(CKvPlPlotInfo& info) const;

    void setMediaBoundsWeight(quint32 weight) { m_mediaBoundsWeight = weight; }
    quint32 mediaBoundsWeight() const { return m_mediaBoundsWeight; }
    void setDimensionalWeight(quint32 weight) { m_dimensionalWeight = weight; }
    quint32 dimensionalWeight() const { return m_dimensionalWeight; }
    void setMediaGroupWeight(quint32 weight) { m_mediaGroupWeight = weight; }
    quint32 mediaGroupWeight() const { return m_mediaGroupWeight; }
    void setPrintableBoundsWeight(quint32 weight) { m_printableBoundsWeight = weight; }
    quint32 printableBoundsWeight() const { return m_printableBoundsWeight; }
    void setSheetDimensionalWeight(quint32 weight) { m_sheetDimensionalWeight = weight; }
    quint32 sheetDimensionalWeight() const { return m_sheetDimensionalWeight; }
    void setSheetMediaGroupWeight(quint32 weight) { m_sheetMediaGroupWeight = weight; }
    quint32 sheetMediaGroupWeight() const { return m_sheetMediaGroupWeight; }
    void setMediaMatchingThreshold(quint32 threshold) { m_mediaMatchingThreshold = threshold; }
    quint32 mediaMatchingThreshold() const { return m_mediaMatchingThreshold; }
    void setMediaMatchingPolicy(MatchingPolicy policy) { m_matchingPolicy = policy; }
    MatchingPolicy matchingPolicy() const { return m_matchingPolicy; }

private:
    quint32 m_mediaBoundsWeight = 0;
    quint32 m_dimensionalWeight = 0;
    quint32 m_mediaGroupWeight = 0;
    quint32 m_printableBoundsWeight = 0;
    quint32 m_sheetDimensionalWeight = 0;
    quint32 m_sheetMediaGroupWeight = 0;
    quint32 m_mediaMatchingThreshold = 0;
    MatchingPolicy m_matchingPolicy = kMatchDisabled;
};

#endif
