#pragma once

#include "DbObjectId.h"
#include "KvString.h"

class CKvDatabase;

// The command library's layout tools.
class CKvLayoutControl
{
public:
    // Makes sure the named layout of the drawing has its paper-space viewport (made when the
    // layout has none and create allows it) and answers that viewport, or the null id when
    // there is none or no drawing. pCreated, when given, tells whether one was made.
    static OdDbObjectId FixEmptyLayout(const CKvString& layoutName, CKvDatabase* database, bool create,
                                       bool* pCreated);
};
