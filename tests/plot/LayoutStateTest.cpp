// Layouts carry a job's page setups while a layout state lives, and get their own back.
#include "PlotRunFixture.h"

#include "KvLayoutState.h"

using KvPlotTest::pageSetup;
using KvPlotTest::PlotRunTest;
using KvPlotTest::settingsOf;

namespace
{
TEST_F(PlotRunTest, LayoutStateAppliesEachPageSetupAndRestoresTheLayouts)
{
    const OdString mediaBefore1 = settingsOf(layout1).m_canonicalMediaName;
    const OdString mediaBefore2 = settingsOf(layout2).m_canonicalMediaName;
    KvLayoutIdArray layouts;
    layouts.append(layout1);
    layouts.append(db->getBlockTableId()); // no layout: skipped
    layouts.append(layout2);
    KvPlotSettingsArray setups;
    setups.append(pageSetup(L"Recorder File", L"P"));
    setups.append(pageSetup(L"Recorder File", L"unused"));
    setups.append(pageSetup(L"Recorder File", L"Q"));
    {
        CKvLayoutState state(layouts, setups);
        EXPECT_EQ(settingsOf(layout1).m_canonicalMediaName, OdString(L"P"));
        EXPECT_EQ(settingsOf(layout2).m_canonicalMediaName, OdString(L"Q"));
        EXPECT_EQ(OdTestSupport::layoutReactorSwitches(), std::vector<bool>{false});
    }
    EXPECT_EQ(settingsOf(layout1).m_canonicalMediaName, mediaBefore1);
    EXPECT_EQ(settingsOf(layout2).m_canonicalMediaName, mediaBefore2);
    EXPECT_EQ(OdTestSupport::layoutReactorSwitches(), (std::vector<bool>{false, true}));
}

TEST_F(PlotRunTest, NestedLayoutStatesKeepTheReactorsOffUntilTheOutermostEnds)
{
    {
        CKvLayoutState outer(layout1, pageSetup(L"Recorder File", L"P").get());
        {
            CKvLayoutState inner(layout2, nullptr);
            EXPECT_EQ(CKvLayoutState::activeStates(), 2);
        }
        EXPECT_EQ(OdTestSupport::layoutReactorSwitches(), std::vector<bool>{false});
        EXPECT_FALSE(GetKvLayoutManager()->layoutReactorsEnabled());
    }
    EXPECT_TRUE(GetKvLayoutManager()->layoutReactorsEnabled());
    EXPECT_EQ(OdTestSupport::layoutReactorSwitches(), (std::vector<bool>{false, true}));
}

TEST_F(PlotRunTest, PlotInfoFormUsesTheValidatedPageSetupUnlessOnePerLayout)
{
    CKvPlPlotInfo info;
    KvLayoutIdArray layouts;
    layouts.append(layout1);
    layouts.append(layout2);
    info.setLayouts(layouts);
    info.setOverrideSettings(pageSetup(L"Recorder File", L"P").get());
    ASSERT_EQ(CKvPlPlotInfoValidator().validate(info), 0);
    CKvLayoutState state(layouts, info);
    EXPECT_EQ(settingsOf(layout1).m_canonicalMediaName, OdString(L"P"));
    EXPECT_EQ(settingsOf(layout2).m_canonicalMediaName, OdString(L"P"));
    // The validated page setup is a copy of Layout1: Layout2 takes its plot settings only.
    OdDbLayoutPtr second = OdDbLayout::cast(layout2.safeOpenObject().get());
    EXPECT_EQ(second->getLayoutName(), OdString(L"Layout2"));
}
} // namespace
