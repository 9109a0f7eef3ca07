#ifndef KV_PL_CUSTOM_PROPERTIES_H
#define KV_PL_CUSTOM_PROPERTIES_H

#include "KvExportDefs.h"

#include "DbPlotSettings.h"

#include <QtGlobal>

class CKvPlotterBase;

// A device's custom properties: resolution with its bounds, colour, paper source, duplex,
// collation, copies and media type, each with a validity bit that tells whether it was set.
class KVEXPORT_API CKvPlCustomProperties
{
public:
    enum Flag
    {
        kResolution = 1,
        kMinResolution = 2,
        kMaxResolution = 4,
        kColor = 8,
        kDefaultSource = 16,
        kDuplex = 32,
        kCollate = 64,
        kCopies = 128,
        kMediaType = 256
    };

    virtual bool isValid(Flag flag) const = 0;
    virtual int GetDPI() const = 0;
    virtual void SetDPI(int dpi) = 0;
    virtual int GetMinDPI() const = 0;
    virtual int GetMaxDPI() const = 0;
    virtual void setPlotSettings(const OdDbPlotSettings* settings) = 0;
    virtual OdDbPlotSettings* getPlotSettings() const = 0;
    virtual bool isColor() = 0;
    virtual void setColor(bool color) = 0;
    virtual int defaultSource() = 0;
    virtual void setDefaultSource(int source) = 0;
    virtual int duplex() = 0;
    virtual void setDuplex(int duplex) = 0;
    virtual bool isCollate() = 0;
    virtual void setCollate(bool collate) = 0;
    virtual int copies() = 0;
    virtual void setCopies(int copies) = 0;
    virtual int mediaType() = 0;
    virtual void setMediaType(int type) = 0;
    virtual ~CKvPlCustomProperties();
};

// The custom properties every device carries. A system printer's resolution and its
// bounds are read from the printer the first time they are asked for, unless set before.
// The lazy reads change the object: one device's properties are used on one thread at a time.
class KVEXPORT_API CKvPlCustomPropertiesImpl : public CKvPlCustomProperties
{
public:
    explicit CKvPlCustomPropertiesImpl(CKvPlotterBase* device);
    ~CKvPlCustomPropertiesImpl() override;
    virtual void SetMinDPI(int dpi);
    virtual void SetMaxDPI(int dpi);

    bool isValid(Flag flag) const override;
    int GetDPI() const override;
    void SetDPI(int dpi) override;
    int GetMinDPI() const override;
    int GetMaxDPI() const override;
    // Copies the given page setup into the held one when both belong to the same database
    // (or to none); otherwise holds a new page setup outside any database made from it.
    void setPlotSettings(const OdDbPlotSettings* settings) override;
    // No reference added; null when none is held.
    OdDbPlotSettings* getPlotSettings() const override;
    bool isColor() override;
    void setColor(bool color) override;
    int defaultSource() override;
    void setDefaultSource(int source) override;
    int duplex() override;
    void setDuplex(int duplex) override;
    bool isCollate() override;
    void setCollate(bool collate) override;
    int copies() override;
    void setCopies(int copies) override;
    int mediaType() override;
    void setMediaType(int type) override;

private:
    bool isSystemPrinter() const;
    // The printer's lowest (or highest) supported resolution, or GetDPI() when it lists none.
    int printerResolutionBound(bool highest) const;

    mutable quint32 m_flags = 0;
    mutable int m_dpi = 600;
    mutable int m_minDpi = 100;
    mutable int m_maxDpi = 600;
    OdDbPlotSettingsPtr m_plotSettings;
    bool m_color = true;
    int m_defaultSource = 0;
    bool m_collate = false;
    int m_duplex = 1;
    int m_copies = 0;
    int m_mediaType = 0;
    CKvPlotterBase* m_device;
};

#endif
