/*
 * Checks a page setup handle that forwards to another page setup, and the copies that createCopy()
 * makes. A handle built from a pointer owns the object together with its copies, while one built
 * from a page setup reference holds an in-memory copy; an empty handle answers defaults and
 * refuses changes. The first group of tests follows sharing and lifetime with a counted view, the
 * second compares copies of the in-memory, drawing and configuration-file kinds.
 */
#include "KvDbPlotSettings.h"
#include "KvPlotSettings.h"
#include "KvPlotSettingsImpl.h"
#include "KvPlotSettingsInternal.h"

#include "../common/DrawingFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// A heap page setup that owns its SDK object, so a handle can own it.
class OwnedView : public CKvPlotSettingsInternal
{
public:
    OwnedView() : OwnedView(OdDbPlotSettings::createObject()) {}
    // Counts destructor runs, which is how a test sees the moment the last handle lets go.
    ~OwnedView() override { ++destroyed; }
    static int destroyed;

private:
    // The base class is built first, from the object that the parameter keeps alive; m_object then
    // holds a reference for as long as the view exists.
    explicit OwnedView(OdDbPlotSettingsPtr object) : CKvPlotSettingsInternal(*object), m_object(object) {}
    OdDbPlotSettingsPtr m_object;
};
int OwnedView::destroyed = 0;

TEST(PlotSettingsHandleTest, EmptyHandleAnswersDefaultsAndRefusesChanges)
{
    CKvPlotSettings empty;
    EXPECT_FALSE(empty.isValid());
    // 1 is the kind of the handle itself, while 6 on the next line is the answer when there is
    // nothing at the end of the chain.
    EXPECT_EQ(empty.storageType(), 1);
    EXPECT_EQ(empty.referencedStorageType(), 6);
    EXPECT_EQ(empty.paperUnits(), OdDbPlotSettings::kMillimeters);
    EXPECT_EQ(empty.shadePlotResLevel(), OdDbPlotSettings::kNormal);
    EXPECT_EQ(empty.numberOfCopies(), 1);
    EXPECT_EQ(empty.usePlotTransparency(), -1);
    EXPECT_EQ(empty.database(), nullptr);
    EXPECT_TRUE(empty.ref().isNull());
    EXPECT_TRUE(empty.name().isEmpty());
    EXPECT_EQ(empty.paperWidth(), 0.0);

    // With no object to write to, the setters that return a result report false.
    EXPECT_FALSE(empty.setName(CKvString(L"x")));
    EXPECT_FALSE(empty.setCentered(true));
    EXPECT_FALSE(empty.setMargins(1, 2, 3, 4));
    EXPECT_FALSE(empty.setNumberOfCopies(2));
    EXPECT_FALSE(empty.setPrinterName(CKvString(L"Plotter")));

    // Operations without an answer do nothing.
    empty.setDatabase(nullptr);
    empty.setUsePlotTransparency(true);
    OdDbPlotSettingsPtr external = OdDbPlotSettings::createObject();
    empty.assign(*external);
    empty.copy(*external);

    // A handle made from a null pointer is empty too.
    CKvPlotSettings fromNull(static_cast<CKvPlotSettingsBase*>(nullptr));
    EXPECT_FALSE(fromNull.isValid());
}

TEST(PlotSettingsHandleTest, CopiesShareOneObjectThatDiesWithTheLastHandle)
{
    // The counter is static and shared by the tests, so it has to start from 0 here.
    OwnedView::destroyed = 0;
    {
        CKvPlotSettings first(new OwnedView);
        CKvPlotSettings second(first);
        second.setName(CKvString(L"Shared"));
        second.setRotation(OdDbPlotSettings::k180degrees);
        EXPECT_EQ(first.name(), CKvString(L"Shared"));
        EXPECT_EQ(first.rotation(), OdDbPlotSettings::k180degrees);
        EXPECT_EQ(first.get(), second.get());

        CKvPlotSettings third(new OwnedView);
        // Assigning one handle to another changes what `first` refers to and copies no values: the
        // name "Shared" stays with the object that `second` still holds.
        first = third;
        EXPECT_EQ(first.get(), third.get());
        EXPECT_EQ(OwnedView::destroyed, 0); // the old object lives on in `second`
        EXPECT_EQ(second.name(), CKvString(L"Shared"));

        CKvPlotSettings moved(std::move(second));
        EXPECT_EQ(moved.get(), second.get()); // the source of a move keeps its reference
    }
    // Four handles referred to two views, so a count of 2 shows that each view was destroyed once.
    EXPECT_EQ(OwnedView::destroyed, 2);
}

TEST(PlotSettingsHandleTest, AssignmentFromAPageSetupCopiesValues)
{
    OdDbPlotSettingsPtr object = OdDbPlotSettings::createObject();
    CKvPlotSettingsInternal source(*object);
    source.setName(CKvString(L"Source"));
    source.setUseLineWeights(true);

    CKvPlotSettings handle(new OwnedView);
    // The cast to the base class selects the assignment that writes values into the object already
    // held, instead of making the handle refer to `source`.
    handle = static_cast<const CKvPlotSettingsBase&>(source);
    EXPECT_EQ(handle.name(), CKvString(L"Source"));
    EXPECT_TRUE(handle.useLineWeights());

    CKvPlotSettings empty;
    // An empty handle has no object to receive the values, so it stays empty.
    empty = static_cast<const CKvPlotSettingsBase&>(source);
    EXPECT_FALSE(empty.isValid());
}

TEST(PlotSettingsHandleTest, ReferencedStorageTypeFollowsTheChain)
{
    CKvPlotSettings inner(new OwnedView);
    // A handle is a page setup too and can sit inside another one. The question passes through the
    // inner handle to the view at the end, whose kind is 5.
    CKvPlotSettings outer(new CKvPlotSettings(inner));
    EXPECT_EQ(outer.storageType(), 1);
    EXPECT_EQ(outer.referencedStorageType(), 5);

    CKvPlotSettings toEmpty(new CKvPlotSettings());
    EXPECT_EQ(toEmpty.referencedStorageType(), 6);
    // Validity asks only whether the outer handle holds something, so it is true here even though
    // the handle inside is empty.
    EXPECT_TRUE(toEmpty.isValid());
}
} // namespace

namespace
{
// A page setup of the configuration-file kind, for the copies made of that kind.
class FakeFilePlotSettings : public CKvPlotSettingsImpl
{
public:
    // Only the kind differs from the in-memory class. The inherited createCopy() therefore returns
    // a handle for this type, where the plain in-memory type gets a direct copy.
    int storageType() const override { return kConfigurationFile; }
};

class PlotSettingsHandleCopyTest : public ::testing::Test
{
protected:
    void SetUp() override { KvTest::installSharedValidator(); }
    // GoogleTest runs this even when an ASSERT has ended the test early, so host state does not
    // leak into the next one.
    void TearDown() override { KvKernelTest::resetHost(); }
};

TEST_F(PlotSettingsHandleCopyTest, HandleFromAPageSetupRefersToAnInMemoryCopy)
{
    CKvPlotSettingsImpl source;
    source.setName(CKvString(L"Source"));
    source.setNumberOfCopies(3);
    source.setPrintToFile(true);

    // The cast to a reference selects the copying constructor. A pointer would hand over
    // ownership, which an object on the stack cannot give.
    CKvPlotSettings handle(static_cast<CKvPlotSettingsBase&>(source));
    EXPECT_TRUE(handle.isValid());
    EXPECT_EQ(handle.referencedStorageType(), CKvPlotSettingsBase::kMemory);
    EXPECT_NE(handle.get(), &source);
    EXPECT_EQ(handle.name(), CKvString(L"Source"));
    EXPECT_EQ(handle.numberOfCopies(), 3);
    EXPECT_TRUE(handle.printToFile());

    handle.setName(CKvString(L"Changed"));
    EXPECT_EQ(source.name(), CKvString(L"Source"));
}

TEST_F(PlotSettingsHandleCopyTest, HandleForwardsThePrintStampSwitch)
{
    // The handle takes ownership, so this raw pointer serves only to look at the object and must
    // not be deleted.
    CKvPlotSettingsImpl* memory = new CKvPlotSettingsImpl;
    CKvPlotSettings handle(memory);
    CKvPlotSettings second(handle);
    EXPECT_TRUE(second.setPrintStamp(true));
    EXPECT_TRUE(memory->printStamp());
    EXPECT_TRUE(handle.printStamp());
}

TEST_F(PlotSettingsHandleCopyTest, CreateCopyByStorageKind)
{
    // In memory: a second page setup with the same values, changed on its own.
    CKvPlotSettingsImpl memory;
    memory.setName(CKvString(L"Memory"));
    memory.setNumberOfCopies(2);
    // The caller owns the result of createCopy(), hence the unique_ptr.
    std::unique_ptr<CKvPlotSettingsBase> memoryCopy(memory.createCopy());
    ASSERT_NE(memoryCopy, nullptr);
    EXPECT_EQ(memoryCopy->storageType(), CKvPlotSettingsBase::kMemory);
    EXPECT_EQ(memoryCopy->numberOfCopies(), 2);
    memoryCopy->setName(CKvString(L"Other"));
    EXPECT_EQ(memory.name(), CKvString(L"Memory"));

    // In the drawing: a second page setup on the same object.
    OdDbDatabasePtr db = OdDbDatabase::createObject();
    CKvDbPlotSettings drawing(KvTest::addPageSetup(db, L"Named"));
    std::unique_ptr<CKvPlotSettingsBase> drawingCopy(drawing.createCopy());
    ASSERT_NE(drawingCopy, nullptr);
    EXPECT_EQ(drawingCopy->storageType(), CKvPlotSettingsBase::kDrawing);
    // Written through the copy and read through the first setup, since both stand for one drawing
    // object.
    drawingCopy->setUseLineWeights(true);
    EXPECT_TRUE(drawing.useLineWeights());

    // A configuration file: a handle over an in-memory copy that keeps every value.
    FakeFilePlotSettings file;
    file.setName(CKvString(L"Office"));
    file.setPrintToFile(true);
    file.setNumberOfCopies(4);
    file.setPrintStamp(true);
    std::unique_ptr<CKvPlotSettingsBase> fileCopy(file.createCopy());
    ASSERT_NE(fileCopy, nullptr);
    ASSERT_EQ(fileCopy->storageType(), CKvPlotSettingsBase::kHandle);
    // The cast relies on the kind checked just above; that ASSERT ends the test before a wrong
    // type could be used.
    CKvPlotSettings& fileHandle = static_cast<CKvPlotSettings&>(*fileCopy);
    EXPECT_TRUE(fileHandle.isValid());
    EXPECT_EQ(fileHandle.referencedStorageType(), CKvPlotSettingsBase::kMemory);
    EXPECT_EQ(fileHandle.name(), CKvString(L"Office"));
    EXPECT_TRUE(fileHandle.printToFile());
    EXPECT_EQ(fileHandle.numberOfCopies(), 4);
    EXPECT_TRUE(fileHandle.printStamp());
}
} // namespace
