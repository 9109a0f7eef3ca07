/*
 * Answers sheet-set queries from the shared host state, taking its mutex for one read at a time.
 * The interface pointer is null while the sheet set is switched off; a pointer obtained earlier
 * keeps answering after such a switch.
 */
#include "KvSheetSetInterface.h"

#include "KvStandInHost.h"

CKvSheetSetInterface::~CKvSheetSetInterface() = default;

namespace
{
using Lock = std::lock_guard<std::mutex>;

// The stand-in host's sheet set answers what the host state holds.
class StandInSheetSet : public CKvSheetSetInterface
{
public:
    bool isInCharge() const override
    {
        Lock lock(KvStandIn::hostState().mutex);
        return KvStandIn::hostState().sheetSetInCharge;
    }
    bool printStampOn() const override
    {
        Lock lock(KvStandIn::hostState().mutex);
        return KvStandIn::hostState().sheetSetPrintStamp;
    }
};
} // namespace

CKvSheetSetInterface* GetKvSheetSetInterface()
{
    static StandInSheetSet sheetSet;
    Lock lock(KvStandIn::hostState().mutex);
    return KvStandIn::hostState().sheetSetAvailable ? &sheetSet : nullptr;
}
