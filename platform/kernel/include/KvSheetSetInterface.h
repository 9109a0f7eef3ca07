#pragma once

// The host's sheet-set manager as the plot library sees it. While a sheet set is being
// published the sheet set decides some plot options itself, the print stamp among them.
class CKvSheetSetInterface
{
public:
    virtual ~CKvSheetSetInterface();
    // Whether the sheet set is in charge of the plot options now.
    virtual bool isInCharge() const = 0;
    // The sheet set's own print-stamp switch.
    virtual bool printStampOn() const = 0;
};

// The host's sheet-set interface, or null when the host has none.
CKvSheetSetInterface* GetKvSheetSetInterface();
