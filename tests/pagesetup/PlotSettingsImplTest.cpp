#include "KvDbPlotSettings.h"
#include "KvPlotSettingsImpl.h"
#include "KvPlotSettingsInternal.h"

#include "../common/DrawingFixture.h"

#include <gtest/gtest.h>

namespace
{
class PlotSettingsImplTest : public ::testing::Test
{
protected:
    void SetUp() override { KvTest::installSharedValidator(); }
    void TearDown() override { KvKernelTest::resetHost(); }
};

// An in-memory kind whose centring setter refuses, as a validating kind may.
class RefusingCentring : public CKvPlotSettingsImpl
{
public:
    bool setCentered(bool) override { return false; }
};

TEST_F(PlotSettingsImplTest, StartsWithItsOwnDefaults)
{
    CKvPlotSettingsImpl settings;
    EXPECT_EQ(settings.storageType(), CKvPlotSettingsBase::kMemory);
    EXPECT_FALSE(settings.validated());
    EXPECT_TRUE(settings.isValid());
    EXPECT_EQ(settings.numerator(), 0.0);
    EXPECT_EQ(settings.denominator(), 1.0);
    EXPECT_EQ(settings.shadePlotCustomDPI(), 600);
    EXPECT_EQ(settings.offset().x, 0.0);
    EXPECT_EQ(settings.offset().y, 0.0);
    EXPECT_FALSE(settings.printToFile());
    EXPECT_EQ(settings.numberOfCopies(), 1);
    EXPECT_FALSE(settings.printStamp());
    EXPECT_EQ(settings.usePlotTransparency(), -1);
    EXPECT_TRUE(settings.viewName().isEmpty());
    EXPECT_EQ(settings.database(), nullptr);
}

TEST_F(PlotSettingsImplTest, ValuesLandInTheEmbeddedObject)
{
    CKvPlotSettingsImpl settings;
    OdDbPlotSettings* embedded = settings.ref().get();
    ASSERT_NE(embedded, nullptr);
    EXPECT_EQ(OdSmartPtr<OdDbPlotSettings>(settings).get(), embedded);

    settings.setSystemPrinterName(CKvString(L"None"));
    settings.setRotation(OdDbPlotSettings::k90degrees);
    settings.setOffset({10, 20});
    EXPECT_EQ(embedded->getPlotCfgName(), OdString(L"none_device"));
    double x = 0, y = 0;
    embedded->getPlotOrigin(x, y);
    EXPECT_EQ(x, 20); // the view's exchange at a quarter turn
    EXPECT_EQ(y, 10);

    // Dropping every reference handed out leaves the object to the page setup.
    settings.ref().release();
    EXPECT_EQ(settings.systemPrinterName(), CKvString(L"None"));
}

TEST_F(PlotSettingsImplTest, KeepsItsOwnFileCopiesStampAndViewName)
{
    CKvPlotSettingsImpl settings;
    for (int copies : {0, -3, 7})
    {
        EXPECT_TRUE(settings.setNumberOfCopies(copies));
        EXPECT_EQ(settings.numberOfCopies(), copies);
    }
    EXPECT_TRUE(settings.setPrintToFile(true));
    EXPECT_TRUE(settings.setPrintStamp(true));
    EXPECT_TRUE(settings.printToFile());
    EXPECT_TRUE(settings.printStamp());

    // Any view name is taken, and the SDK object's plot view stays as it was.
    EXPECT_TRUE(settings.setViewName(CKvString(L"No such view")));
    EXPECT_EQ(settings.viewName(), CKvString(L"No such view"));
    EXPECT_TRUE(settings.ref()->plotViewId().isNull());
}

TEST_F(PlotSettingsImplTest, RemembersTransparencyWithoutADatabase)
{
    CKvPlotSettingsImpl settings;
    settings.setUsePlotTransparency(true);
    EXPECT_EQ(settings.usePlotTransparency(), 1);
    settings.setUsePlotTransparency(false);
    EXPECT_EQ(settings.usePlotTransparency(), 0);

    // A copy takes "on" only from a source that answers 1: unrecorded becomes off.
    CKvPlotSettingsImpl unrecorded;
    CKvPlotSettingsImpl copy(unrecorded);
    EXPECT_EQ(copy.usePlotTransparency(), 0);
    CKvPlotSettingsImpl assigned;
    assigned = unrecorded;
    EXPECT_EQ(assigned.usePlotTransparency(), 0);

    // A raw copy from another in-memory page setup takes the cache as it is.
    settings.rawAssign(unrecorded);
    EXPECT_EQ(settings.usePlotTransparency(), -1);
}

TEST_F(PlotSettingsImplTest, DrawingKindsDropFileCopiesAndStamp)
{
    OdDbDatabasePtr db = OdDbDatabase::createObject();
    CKvDbPlotSettings drawing(KvTest::addPageSetup(db, L"Setup"));

    CKvPlotSettingsImpl memory;
    memory.setName(CKvString(L"Setup"));
    memory.setPrintToFile(true);
    memory.setNumberOfCopies(4);
    memory.setPrintStamp(true);
    memory.setUsePlotTransparency(true);

    drawing = static_cast<const CKvPlotSettingsBase&>(memory);
    EXPECT_FALSE(drawing.printToFile());
    EXPECT_FALSE(drawing.printStamp());
    EXPECT_EQ(drawing.numberOfCopies(), 1);
    EXPECT_EQ(drawing.usePlotTransparency(), 1); // kept in the drawing's extended data

    // A copy back into memory keeps what the drawing kept, nothing more.
    CKvPlotSettingsImpl back(drawing);
    EXPECT_FALSE(back.printToFile());
    EXPECT_EQ(back.numberOfCopies(), 1);
    EXPECT_EQ(back.usePlotTransparency(), 1);
}

TEST_F(PlotSettingsImplTest, RawAssignBypassesTheSettersOfDerivedKinds)
{
    OdDbDatabasePtr db = OdDbDatabase::createObject();
    OdDbPlotSettingsPtr object = OdDbPlotSettings::createObject();
    CKvPlotSettingsInternal source(*object);
    source.setDatabase(db.get());
    source.setCentered(true);

    RefusingCentring target;
    target.setNumberOfCopies(5);
    target.copyObject(source);
    EXPECT_FALSE(target.centered());

    target.rawAssign(source);
    EXPECT_TRUE(target.centered());
    // The view keeps no file switch, copies or stamp: the members take its defaults.
    EXPECT_EQ(target.numberOfCopies(), 1);

    // From a kind without the cache the member keeps its value.
    CKvDbPlotSettings drawing(KvTest::addPageSetup(db, L"Setup"));
    target.setDatabase(nullptr);
    target.setUsePlotTransparency(true);
    target.rawAssign(drawing);
    target.setDatabase(nullptr);
    EXPECT_EQ(target.usePlotTransparency(), 1);
}

TEST_F(PlotSettingsImplTest, RawAssignKeepsAViewNameTheDrawingLacks)
{
    OdDbDatabasePtr db = OdDbDatabase::createObject();
    CKvPlotSettingsImpl source;
    source.setDatabase(db.get());
    source.setViewName(CKvString(L"Missing"));

    CKvPlotSettingsImpl target;
    target.rawAssign(source);
    EXPECT_EQ(target.viewName(), CKvString(L"Missing"));
    EXPECT_EQ(target.database(), db.get());
}
} // namespace
