// The publish engine's file names, and the plot reactors with the plot state.
#include "KvPlPlotEngineImp.h"
#include "KvPlPlotReactorMgr.h"
#include "KvPlotStateReactor.h"

#include "KvKernelTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace
{
// Only a suffix in the last part of the path counts: "/a.b/plan" gets ".pdf" although its folder
// has a dot. A suffix other than the wanted one is kept, a bare final dot counts as no suffix and
// gives "plan..pdf", and an empty name stays empty.
TEST(PlotEngineFileName, NameWithoutSuffixGetsTheExtension)
{
    const std::pair<const wchar_t*, const wchar_t*> rows[] = {
        {L"/out/plan", L"/out/plan.pdf"},     {L"plan", L"plan.pdf"},
        {L"/out/plan.dwg", L"/out/plan.dwg"}, {L"/out/plan.", L"/out/plan..pdf"},
        {L"/a.b/plan", L"/a.b/plan.pdf"},     {L"", L""}};
    for (const auto& row : rows)
        EXPECT_EQ(CKvPlPlotEngineImp::completeFileName(row.first, L"pdf"), CKvString(row.second))
            << row.first;
}

// Records its name on endPlot and on no other event. The log is held by reference and must outlive
// the reactor.
class Named : public OdStaticRxObject<CKvPlPlotReactor>
{
public:
    Named(std::vector<std::string>& log, std::string name) : m_log(log), m_name(std::move(name)) {}
    void endPlot(CKvPlPlotProgress::PlotCancelStatus) override { m_log.push_back(m_name); }

private:
    std::vector<std::string>& m_log;
    std::string m_name;
};

TEST(PlotReactors, FireInListOrderAndReAddMovesToTheEnd)
{
    std::vector<std::string> log;
    Named a(log, "A");
    Named b(log, "B");
    CKvPlPlotReactorMgrImp* manager = GetPlotReactorMgrImp();
    // The manager is shared by the whole process and may already hold reactors, so the test
    // compares with this count instead of with zero.
    const size_t before = manager->reactors().size();
    manager->addReactor(&a);
    manager->addReactor(&b);
    manager->addReactor(nullptr); // skipped by every fire call
    manager->fire_endPlot(CKvPlPlotProgress::kPlotNotCancelled);
    // The first fire gave A, B. Adding A again moves it behind B instead of listing it twice, so
    // the next fire gives B, A, and the last one, without A, gives B.
    manager->addReactor(&a);
    manager->fire_endPlot(CKvPlPlotProgress::kPlotNotCancelled);
    manager->removeReactor(&a);
    // Removing a reactor that is no longer listed does nothing.
    manager->removeReactor(&a);
    manager->fire_endPlot(CKvPlPlotProgress::kPlotNotCancelled);
    EXPECT_EQ(log, (std::vector<std::string>{"A", "B", "B", "A", "B"}));
    manager->removeReactor(&b);
    // The null entry was listed like a reactor and has to be removed too, or the size would be one
    // above the start.
    manager->removeReactor(nullptr);
    EXPECT_EQ(manager->reactors().size(), before);
}

TEST(PlotReactors, ListMayChangeWhileAnotherThreadFires)
{
    CKvPlPlotReactorMgrImp* manager = GetPlotReactorMgrImp();
    std::atomic<bool> stop{false};
    std::vector<std::string> log;
    Named quiet(log, "unused");
    // Fires without pause while this thread changes the list, so the manager must cope with both
    // at once. The thread fires beginPlot, which Named does not record, so the log stays empty.
    std::thread firing(
        [&]
        {
            while (!stop)
                manager->fire_beginPlot(nullptr, CKvPlPlotReactor::kPreview);
        });
    for (int i = 0; i < 20000; ++i)
    {
        manager->addReactor(&quiet);
        manager->removeReactor(&quiet);
    }
    // Has to come before join, as the other thread loops until it sees the flag.
    stop = true;
    firing.join();
    EXPECT_TRUE(log.empty());
}

TEST(PlotState, FollowsThePlotAndTheHostSetting)
{
    KvKernelTest::resetHost();
    EXPECT_EQ(GetProcessPlotState(), 0);
    InitPlotState();
    // A second call must not install a second reactor; the single UninitPlotState below has to
    // leave none in the list.
    InitPlotState();
    CKvPlPlotEngineImp engine;
    // Pairs of host setting and expected state: the even settings 0 and 2 give 1, the odd ones 1
    // and 3 give 2.
    const std::pair<OdInt16, int> rows[] = {{0, 1}, {2, 1}, {1, 2}, {3, 2}};
    for (const auto& row : rows)
    {
        KvKernelTest::setPlotSetting(row.first);
        engine.beginPlot(nullptr);
        EXPECT_EQ(GetProcessPlotState(), row.second) << row.first;
        engine.endPlot();
        EXPECT_EQ(GetProcessPlotState(), 0);
    }
    // Kept because UninitPlotState sets the static pointer to null. It serves only to compare
    // addresses afterwards.
    CKvPlPlotReactor* installed = CKvPlotStateReactor::m_currentStateReactor;
    UninitPlotState();
    const std::vector<CKvPlPlotReactor*> left = GetPlotReactorMgrImp()->reactors();
    EXPECT_EQ(std::count(left.begin(), left.end(), installed), 0);
    EXPECT_EQ(CKvPlotStateReactor::m_currentStateReactor, nullptr);
    EXPECT_EQ(GetProcessPlotState(), 0);
    KvKernelTest::resetHost();
}

TEST(PlotState, PreviewOnAnotherThreadLeavesThePlotState)
{
    InitPlotState();
    CKvPlPlotEngineImp engine;
    engine.beginPlot(nullptr);
    // The preview fires begin and end on its own thread while the plot on this one is still open.
    // Neither may touch the state, so it must still be 1 after the join.
    std::thread preview(
        []
        {
            CKvPlPlotReactorMgrImp* manager = GetPlotReactorMgrImp();
            manager->fire_beginPlot(nullptr, CKvPlPlotReactor::kPreview);
            manager->fire_endPlot(CKvPlPlotProgress::kPlotNotCancelled);
        });
    preview.join();
    EXPECT_EQ(GetProcessPlotState(), 1);
    engine.endPlot();
    UninitPlotState();
}
} // namespace
