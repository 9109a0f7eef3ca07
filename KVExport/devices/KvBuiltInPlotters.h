#ifndef KV_BUILT_IN_PLOTTERS_H
#define KV_BUILT_IN_PLOTTERS_H

#include "KvPlotterBase.h"

#include <map>

// The built-in file devices that the configuration manager lists: each a device of type 1
// that must plot to file, with its standard configuration type and the foreign device-file
// names it accepts as aliases. Their resolution is 600 dots per inch, between 100 and 4800.
class KVEXPORT_API CKvBuiltInPlotter : public CKvPlotterBase
{
protected:
    CKvBuiltInPlotter(const CKvString& name, OdDbPlotSettingsValidator2PE::StdConfigs type,
                      const CKvString& extension);
};

class KVEXPORT_API CKvPlotterDWF : public CKvBuiltInPlotter
{
public:
    CKvPlotterDWF();
    bool IsVectorPlotter() override;
};

class KVEXPORT_API CKvPlotterPDF : public CKvBuiltInPlotter
{
public:
    CKvPlotterPDF();
    bool IsVectorPlotter() override;
    bool isPDF() const override;

    // Clears the map and fills it with the PDF publish options as decimal texts.
    static void getBuildInPdfPropertyMap(std::map<CKvString, CKvString>& options, bool fromProfile);
};

class KVEXPORT_API CKvPlotterJPG : public CKvBuiltInPlotter
{
public:
    CKvPlotterJPG();
};

class KVEXPORT_API CKvPlotterPNG : public CKvBuiltInPlotter
{
public:
    CKvPlotterPNG();
};

class KVEXPORT_API CKvPlotterSVG : public CKvBuiltInPlotter
{
public:
    CKvPlotterSVG();
    bool IsVectorPlotter() override;
};

#endif
