#pragma once

// The part of AppKit that page setups exchange with: strings, printers and print
// information, reached by message through the runtime in <objc/runtime.h>.
//
// "NSString":    class "stringWithUTF8String:" (const char*) -> autoreleased NSString;
//                "UTF8String" -> const char* (valid while the string lives), "length" -> NSInteger
//                (UTF-16 units), "isEqualToString:" (id) -> bool.
// "NSPrinter":   class "printerWithName:" (NSString) -> autoreleased NSPrinter, or nil when no
//                printer of that name is installed; "name" -> NSString.
// "NSPrintInfo": "alloc" then "init"; "printer"/"setPrinter:" (NSPrinter; nil keeps the current
//                one; a fresh print info has a printer with an empty name), "paperName"/
//                "setPaperName:" (NSString), "paperSize"/"setPaperSize:" (NSSize, points),
//                "leftMargin", "rightMargin", "topMargin", "bottomMargin" and their setters
//                (CGFloat, points), "orientation"/"setOrientation:", "horizontalPagination"/
//                "setHorizontalPagination:", "verticalPagination"/"setVerticalPagination:"
//                (NSInteger), "PMPrintSettings" -> void* (owned by the print info).
// Getters answer objects owned by the receiver; setters retain what they keep.

#include "objc/runtime.h"

typedef double CGFloat;
typedef long NSInteger;

struct NSSize
{
    CGFloat width;
    CGFloat height;
};

enum
{
    NSPaperOrientationPortrait = 0,
    NSPaperOrientationLandscape = 1
};

enum
{
    NSPrintingPaginationModeAutomatic = 0,
    NSPrintingPaginationModeFit = 1,
    NSPrintingPaginationModeClip = 2
};

// Key of the copy count in a print info's dictionary: an NSString reading "NSCopies".
extern id const NSPrintCopies;
