// Plot info, page info and the plot info validator.
#include "PlotRunFixture.h"

#include "KvPlPlotConfig.h"
#include "KvPlPlotInfo.h"
#include "KvPlPlotInfoValidator.h"
#include "KvPlPlotPageInfo.h"

using KvPlotTest::pageSetup;
using KvPlotTest::PlotRunTest;

namespace
{
TEST(PlotInfo, HoldsLayoutsOverridesAndItsOwnConfigurationCopies)
{
    CKvPlPlotInfo info;
    EXPECT_EQ(info.layout(), OdDbObjectId::kNull);
    // A null override still takes up an entry, so the array has size 1. The cast says which type
    // of null is meant.
    info.setOverrideSettings(static_cast<const OdDbPlotSettings*>(nullptr));
    EXPECT_EQ(info.overrideSettingsArray().size(), 1u);
    EXPECT_EQ(info.overrideSettings(), nullptr);

    OdDbPlotSettingsPtr first = OdDbPlotSettings::createObject();
    OdDbPlotSettingsPtr second = OdDbPlotSettings::createObject();
    EXPECT_EQ(info.setValidatedSettings(first.get()), 0);
    // Setting the same object again must not add a reference: the count stays 2, one for the test
    // and one for the info. Setting another object gives the first one's reference back.
    EXPECT_EQ(info.setValidatedSettings(first.get()), 0);
    EXPECT_EQ(first->numRefs(), 2);
    info.setValidatedSettings(second.get());
    EXPECT_EQ(first->numRefs(), 1);
    EXPECT_EQ(second->numRefs(), 2);

    CKvPlotterBase a(L"A", kKvFileDevice);
    CKvPlotterBase b(L"B", kKvFileDevice);
    info.setDeviceOverride(a.GetPlotConfig());
    // The info keeps its own copy of the configuration. The next override is written into that
    // same copy, so this pointer stays the same but then names device B. A null override drops the
    // copy, after which the pointer is no longer used.
    CKvPlPlotConfig* copy = info.deviceOverride();
    info.setDeviceOverride(b.GetPlotConfig());
    EXPECT_EQ(info.deviceOverride(), copy);
    EXPECT_EQ(copy->deviceName(), CKvString(L"B"));
    info.setDeviceOverride(nullptr);
    EXPECT_EQ(info.deviceOverride(), nullptr);

    CKvPlPlotInfo other;
    other.setOverrideSettings(first.get());
    // The overrides are not taken over: the other info has one, yet this one still answers null.
    info.copyFrom(&other);
    EXPECT_EQ(info.overrideSettings(), nullptr);
    EXPECT_FALSE(info.isCompatibleDocument(other));
}

TEST(PlotPageInfo, CountsNothing)
{
    CKvPlPlotPageInfo page;
    // A fresh page info answers -1 for each of these values, not 0.
    for (OdInt32 value : {page.entityCount(), page.rasterCount(), page.oleObjectCount(), page.gradientCount(),
                          page.shadedViewportType()})
        EXPECT_EQ(value, -1);
}

TEST_F(PlotRunTest, ValidatorMergesTheOverrideWithTheLayoutAndMakesItsDeviceCurrent)
{
    CKvPlPlotInfo info;
    info.setLayout(layout1);
    // The page setup is a temporary that ends with this statement, so the info has to keep its own
    // hold on it for validate.
    info.setOverrideSettings(pageSetup(L"Recorder Device").get());
    CKvPlPlotInfoValidator validator;
    validator.setMediaMatchingPolicy(CKvPlPlotInfoValidator::kMatchEnabled);
    EXPECT_EQ(validator.matchingPolicy(), CKvPlPlotInfoValidator::kMatchEnabled);
    ASSERT_EQ(validator.validate(info), 0);
    EXPECT_TRUE(info.isValidated());
    EXPECT_FALSE(validator.isCustomPossible(info));

    // The result is itself a layout: its name comes from layout1 and its device from the override.
    OdDbLayoutPtr validated = OdDbLayout::cast(info.validatedSettings());
    ASSERT_FALSE(validated.isNull());
    EXPECT_EQ(validated->getLayoutName(), OdString(L"Layout1"));
    EXPECT_EQ(validated->getPlotCfgName(), OdString(L"Recorder Device"));
    // The fixture starts with "Recorder File" as the current device, so validating has switched
    // it.
    EXPECT_EQ(manager->getCurrentConfig()->deviceName(), CKvString(L"Recorder Device"));
    EXPECT_EQ(info.validatedConfig()->deviceName(), CKvString(L"Recorder Device"));
    // The page setup names a full paper with a real size, so no closest paper had to be looked up.
    EXPECT_TRUE(OdTestSupport::validatorCalls(KvTest::sharedValidator()).empty());

    CKvPlPlotInfo sameJob;
    sameJob.setLayout(layout2);
    sameJob.setOverrideSettings(pageSetup(L"Recorder Device").get());
    validator.validate(sameJob);
    // A different layout on the same device still fits into one document.
    EXPECT_TRUE(info.isCompatibleDocument(sameJob));
}

TEST_F(PlotRunTest, ValidatorAsksForTheClosestPaperWhenThePaperIsMissing)
{
    // The first row has a real size but no paper name. The second has a name but a width of 5e-11,
    // which is nearly zero without being equal to it. Each must lead to exactly one request for
    // the closest paper.
    const std::pair<const wchar_t*, double> rows[] = {{L"", 210.0}, {L"ISO_A4", 5e-11}};
    for (const auto& row : rows)
    {
        // Calls are cleared for each row, so that the count of 1 belongs to that row alone.
        OdTestSupport::clearValidatorCalls(KvTest::sharedValidator());
        CKvPlPlotInfo info;
        info.setLayout(layout1);
        info.setOverrideSettings(pageSetup(L"Recorder File", row.first, row.second, 297.0).get());
        ASSERT_EQ(CKvPlPlotInfoValidator().validate(info), 0);
        const auto calls = OdTestSupport::validatorCalls(KvTest::sharedValidator());
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].op, "setClosestMediaName");
    }
}

TEST_F(PlotRunTest, ValidatorRefusesAnIdThatIsNoLayout)
{
    CKvPlPlotInfo info;
    // A real object of the drawing, but of another kind than a layout. Validation answers 4 and
    // leaves the info without validated settings.
    OdDbObjectId notLayout = db->getBlockTableId();
    info.setLayout(notLayout);
    EXPECT_EQ(CKvPlPlotInfoValidator().validate(info), 4);
    EXPECT_FALSE(info.isValidated());
    EXPECT_EQ(info.validatedSettings(), nullptr);
}
} // namespace
