// The worker thread's virtual operations, in the order the host's binaries call them by.
#include "KvWorkerThread.h"

#include "../../common/VirtualSlots.h"

#include <gtest/gtest.h>

using KvSlotsTest::Slot;
using KvSlotsTest::slotOf;

namespace
{
// Reaches the protected hooks to read their slots.
class SlotProbe : public CKvWorkerThread
{
public:
    static std::vector<Slot> table()
    {
        return {{"run", slotOf(&SlotProbe::run)},
                {"runPrologue", slotOf(&SlotProbe::runPrologue)},
                {"runBody", slotOf(&SlotProbe::runBody)},
                {"runEpilogue", slotOf(&SlotProbe::runEpilogue)},
                {"runMessagePrologue", slotOf(&SlotProbe::runMessagePrologue)},
                {"runMessageEpilogue", slotOf(&SlotProbe::runMessageEpilogue)},
                {"runMessageErrorEpilogue", slotOf(&SlotProbe::runMessageErrorEpilogue)},
                {"abortCurrentTask", slotOf(&CKvWorkerThread::abortCurrentTask)},
                {"beginAbort", slotOf(&CKvWorkerThread::beginAbort)},
                {"endAbort", slotOf(&CKvWorkerThread::endAbort)}};
    }
    static std::ptrdiff_t threadRun() { return slotOf(static_cast<void (QThread::*)()>(&SlotProbe::run)); }
};
} // namespace

TEST(KvWorkerThread, VirtualOperationsFollowQThreadsRunInTheirOrder)
{
    // QThread::run is the last of the toolkit's; the worker's own follow it one by one.
    const std::vector<Slot> table = SlotProbe::table();
    EXPECT_EQ(table.front().slot, SlotProbe::threadRun());
    KvSlotsTest::expectConsecutive(table);
}
