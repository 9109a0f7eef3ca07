#ifndef KV_TEXT_CODEC_H
#define KV_TEXT_CODEC_H

#include "KvExportDefs.h"

#include "KvString.h"

// Shift_JIS texts of plotter-configuration files.
//
// Both operations look at a text's 8-bit form up to its first NUL: each character up to
// U+00FF stands for the byte of that value, a byte that no codec has decoded yet. A character
// above U+00FF has already been decoded: it is never part of a Shift_JIS pair and the
// conversion keeps it as it is, so decoded Japanese text is never converted a second time.
class KVEXPORT_API CKvTextCodec
{
public:
    // Whether the bytes look like Shift_JIS: walked in pairs from the start, a pair with a
    // lead byte (0x81-0x84, 0x87-0x9F, 0xE0-0xEF) and a trail byte (0x40-0xFC) says yes; a
    // NUL in a pair, or the end, says no.
    static bool isShiftJis(const CKvString& text);
    // Reads the bytes as Shift_JIS (with the published table's meaning of 0x5C, 0x7E and
    // 0x815F); codes the table does not list become spaces, a lead byte at the end is dropped.
    static CKvString ShiftJis2Utf8(const CKvString& text);
};

#endif
