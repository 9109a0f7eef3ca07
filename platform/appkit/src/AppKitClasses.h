#pragma once

// The AppKit classes of the stand-in, as C++ sees them from inside.

#include <string>
#include <vector>

#include "AppKit/AppKit.h"
#include "PMPrintSettingsData.h"

namespace KvAppKit
{
void registerStringClass();
void registerPrinterClass();
void registerPrintInfoClass();

// A new NSString holding that text, retained by the caller.
id newString(const std::string& utf8);
// The text of an NSString; empty for nil or another object.
std::string stringText(id string);

// A new NSPrinter of that name, retained by the caller.
id newPrinter(const std::string& name);
// The printers that "printerWithName:" finds.
void setInstalledPrinters(const std::vector<std::string>& names);

struct PrintInfoData
{
    PrintInfoData();
    ~PrintInfoData();
    PrintInfoData(const PrintInfoData&) = delete;
    PrintInfoData& operator=(const PrintInfoData&) = delete;

    // Replaces a retained object member: retains the new one, then releases the old one.
    static void assign(id& member, id value);

    id printer = nil;               // retained NSPrinter
    id paperName = nil;             // retained NSString
    NSSize paperSize{595.0, 842.0}; // ISO A4 in points
    CGFloat left = 72.0, right = 72.0, top = 90.0, bottom = 90.0;
    NSInteger orientation = NSPaperOrientationPortrait;
    NSInteger horizontalPagination = NSPrintingPaginationModeClip;
    NSInteger verticalPagination = NSPrintingPaginationModeAutomatic;
    OpaquePMPrintSettings settings;
};
// The data of an NSPrintInfo; null for nil or another object.
PrintInfoData* printInfoData(id printInfo);
} // namespace KvAppKit
