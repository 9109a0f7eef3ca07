#ifndef KV_PCX_FORMAT_H
#define KV_PCX_FORMAT_H

// The library's own device files (".pcx"): one XML text per device with its identity, its
// description, its papers and the settings only a device file carries. The writer's output
// is fixed line by line; the reader takes what it finds and gives every missing value a
// default.

#include "KvExportDefs.h"
#include "KvMediaInfo.h"
#include "KvPlPlotConfig.h"
#include "KvPlPlotConfigInfo.h"

#include "DbPlotSettings.h"
#include "DbPlotSettingsValidatorPE.h"

#include <QDomElement>
#include <QFileInfo>
#include <QString>

class CKvPlotterBase;

namespace pc3_implementation
{
// Value sets and their names in a device file; an unknown value writes the fallback name,
// an unknown name reads as the default.
KVEXPORT_API QString DeviceType2String(int type);                 // "Uninitialized"
KVEXPORT_API KvDeviceType String2DeviceType(const QString& text); // -1
KVEXPORT_API QString PlotToFileCapability2String(int capability); // empty
KVEXPORT_API CKvPlPlotConfig::PlotToFileCapability String2PlotToFileCapability(const QString& text); // 1
KVEXPORT_API QString PlotSettingsStdConfigs2String(int type); // "NoneDevice"
KVEXPORT_API OdDbPlotSettingsValidator2PE::StdConfigs String2PlotSettingsStdConfigs(const QString& text); // 0
KVEXPORT_API QString PlotPaperUnits2String(int units);                                    // empty
KVEXPORT_API OdDbPlotSettings::PlotPaperUnits String2PlotPaperUnits(const QString& text); // pixels
KVEXPORT_API QString bool2String(bool value);

// A double as written in device files: fixed point, six decimals, "." whatever the locale.
KVEXPORT_API QString double2String(double value);
// The text escaped for use between tags: & < > " and '.
KVEXPORT_API QString xmlify(const QString& text);
// Whether the text can stand as an element name of a device file (a letter or "_" first,
// then letters, digits, ".", "-" or "_").
KVEXPORT_API bool isXmlName(const QString& text);

// The whole device file of the plotter (never null).
KVEXPORT_API QString write_to_xml(CKvPlotterBase* plotter);

// The readers of one value below an element: the first element of that tag name anywhere
// below (document order), its whole text; empty, 0 or the default when there is none.
KVEXPORT_API QString get_text(const QDomElement& element, const QString& tag);
KVEXPORT_API int get_int(const QDomElement& element, const QString& tag);
KVEXPORT_API double get_float(const QDomElement& element, const QString& tag);
KVEXPORT_API bool get_bool(const QDomElement& element, const QString& tag, bool defaultValue);

// One paper of a MediaInfo element; its canonical name goes to the second argument.
KVEXPORT_API MediaInfo get_MediaInfo(const QDomElement& element, QString& canonicalName);
// A new plotter from the root of a parsed device file (never null; the caller owns it).
KVEXPORT_API CKvPlotterBase* populate_from_pcx(const QDomElement& root, const QFileInfo& file);
} // namespace pc3_implementation

#endif
