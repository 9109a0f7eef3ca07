/*
 * Keeps a device's print options together with bits that record which values are settled. The
 * setters store a value and raise its bit. The three resolution getters also raise it after a
 * first read, from the printer for a system printer and otherwise from the built-in default, so
 * later calls answer from the member. No method clears a bit, so a value once settled changes only
 * through its setter.
 */
#include "KvPlCustomProperties.h"

#include "KvPlPlotConfigInfo.h"
#include "KvPlotterBase.h"
#include "KvQPrinter.h"
#include "KvSystemPrinter.h"

#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>

CKvPlCustomProperties::~CKvPlCustomProperties() = default;

CKvPlCustomPropertiesImpl::CKvPlCustomPropertiesImpl(CKvPlotterBase* device) : m_device(device)
{
}

CKvPlCustomPropertiesImpl::~CKvPlCustomPropertiesImpl() = default;

bool CKvPlCustomPropertiesImpl::isValid(Flag flag) const
{
    return (m_flags & static_cast<quint32>(flag)) != 0;
}

bool CKvPlCustomPropertiesImpl::isSystemPrinter() const
{
    // Uses the device without a null test; the getters check m_device before they come here.
    return m_device->GetInfo()->deviceType() == kKvSystemPrinter;
}

int CKvPlCustomPropertiesImpl::GetDPI() const
{
    if (isValid(kResolution) || !m_device)
        return m_dpi;
    // Raised before the printer is asked, so a device without a printer object keeps the default
    // of 600 and is not asked again.
    m_flags |= kResolution;
    if (!isSystemPrinter())
        return m_dpi;
    // The cast relies on the device type tested just above.
    if (QPrinter* printer = static_cast<CKvSystemPrinter*>(m_device)->getPrinter())
        m_dpi = printer->resolution();
    return m_dpi;
}

int CKvPlCustomPropertiesImpl::printerResolutionBound(bool highest) const
{
    QList<int> resolutions = QPrinterInfo::printerInfo(m_device->GetInfo()->deviceName().toQString())
                                 .supportedResolutions();
    // Qt gives an empty list for a printer name it does not know. Falling back to GetDPI also
    // settles the resolution itself.
    if (resolutions.isEmpty())
        return GetDPI();
    // Sorted because the list's order is not relied on: 1200, 300, 600 gives 300 as the lowest and
    // 1200 as the highest.
    std::sort(resolutions.begin(), resolutions.end());
    return highest ? resolutions.last() : resolutions.first();
}

int CKvPlCustomPropertiesImpl::GetMinDPI() const
{
    if (isValid(kMinResolution) || !m_device)
        return m_minDpi;
    if (isSystemPrinter())
        m_minDpi = printerResolutionBound(false);
    m_flags |= kMinResolution;
    return m_minDpi;
}

int CKvPlCustomPropertiesImpl::GetMaxDPI() const
{
    if (isValid(kMaxResolution) || !m_device)
        return m_maxDpi;
    if (isSystemPrinter())
        m_maxDpi = printerResolutionBound(true);
    m_flags |= kMaxResolution;
    return m_maxDpi;
}

// The value is not compared with the bounds. Raising the bit keeps a later GetDPI from replacing
// it with the printer's own resolution.
void CKvPlCustomPropertiesImpl::SetDPI(int dpi)
{
    m_dpi = dpi;
    m_flags |= kResolution;
}

void CKvPlCustomPropertiesImpl::SetMinDPI(int dpi)
{
    m_minDpi = dpi;
    m_flags |= kMinResolution;
}

void CKvPlCustomPropertiesImpl::SetMaxDPI(int dpi)
{
    m_maxDpi = dpi;
    m_flags |= kMaxResolution;
}

void CKvPlCustomPropertiesImpl::setPlotSettings(const OdDbPlotSettings* settings)
{
    if (!settings)
        return;
    // Making a new object drops the reference to the old one, so a pointer taken earlier from
    // getPlotSettings may no longer be valid.
    if (m_plotSettings.isNull() || m_plotSettings->database() != settings->database())
        m_plotSettings = OdDbPlotSettings::createObject();
    m_plotSettings->copyFrom(settings);
}

OdDbPlotSettings* CKvPlCustomPropertiesImpl::getPlotSettings() const
{
    return m_plotSettings.get();
}

// This getter and those below answer the member as it stands and never ask the printer.
// isValid(kColor) tells a colour choice that was set from the default of true.
bool CKvPlCustomPropertiesImpl::isColor()
{
    return m_color;
}

void CKvPlCustomPropertiesImpl::setColor(bool color)
{
    m_color = color;
    m_flags |= kColor;
}

int CKvPlCustomPropertiesImpl::defaultSource()
{
    return m_defaultSource;
}

void CKvPlCustomPropertiesImpl::setDefaultSource(int source)
{
    m_defaultSource = source;
    m_flags |= kDefaultSource;
}

int CKvPlCustomPropertiesImpl::duplex()
{
    return m_duplex;
}

void CKvPlCustomPropertiesImpl::setDuplex(int duplex)
{
    m_duplex = duplex;
    m_flags |= kDuplex;
}

bool CKvPlCustomPropertiesImpl::isCollate()
{
    return m_collate;
}

void CKvPlCustomPropertiesImpl::setCollate(bool collate)
{
    m_collate = collate;
    m_flags |= kCollate;
}

int CKvPlCustomPropertiesImpl::copies()
{
    return m_copies;
}

void CKvPlCustomPropertiesImpl::setCopies(int copies)
{
    m_copies = copies;
    m_flags |= kCopies;
}

int CKvPlCustomPropertiesImpl::mediaType()
{
    return m_mediaType;
}

void CKvPlCustomPropertiesImpl::setMediaType(int type)
{
    m_mediaType = type;
    m_flags |= kMediaType;
}
