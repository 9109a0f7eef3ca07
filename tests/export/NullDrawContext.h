#ifndef KV_TESTS_NULL_DRAW_CONTEXT_H
#define KV_TESTS_NULL_DRAW_CONTEXT_H

#include "KvViewDrawContext.h"

namespace KvExportTest
{
// A draw context that draws nothing.
class NullDrawContext : public CKvViewDrawContext
{
public:
    void BeginUpdate(const CKvViewDrawInfo&) override {}
    void DrawObject(const OdGiDrawable*) override {}
    void EndUpdate() override {}
};
} // namespace KvExportTest

#endif
