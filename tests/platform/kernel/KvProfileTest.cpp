// The host profile's typed values, sub-group order, missing keys, escaping and file.
#include "KvKernelTestSupport.h"
#include "KvProfile.h"
#include "KvSystemServices.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{
// Host state is reset on both sides of each test, so keys stored here neither come from an earlier
// test nor reach a later one.
class KvProfileTest : public ::testing::Test
{
protected:
    void SetUp() override { KvKernelTest::resetHost(); }
    void TearDown() override { KvKernelTest::resetHost(); }

    void setInteger(const CKvString& key, OdInt32 value)
    {
        EXPECT_TRUE(profile.setValue(key, OdResBuf::newRb(CKvProfile::kRtLong, value).get()));
    }

    // Bound when the fixture is constructed, before SetUp runs. The same reference is used after
    // resetHost and reloadProfile, so both have to change the contents of the profile and keep the
    // object itself.
    CKvProfile& profile = *GetKvSystemServices()->profile();
};

TEST_F(KvProfileTest, ValuesReadBackBySelectorAndMissingKeysReadAsZero)
{
    profile.setValue("g/real", OdResBuf::newRb(CKvProfile::kRtReal, 2.5).get());
    profile.setValue("g/text", OdResBuf::newRb(CKvProfile::kRtString, OdString(L"A4")).get());
    setInteger("g/int", 7);
    // Kinds other than the three are refused.
    EXPECT_FALSE(profile.setValue("g/short", OdResBuf::newRb(1070, OdInt16(3)).get()));
    // An empty key is refused even though its value has an accepted kind.
    EXPECT_FALSE(profile.setValue("", OdResBuf::newRb(CKvProfile::kRtLong, OdInt32(1)).get()));

    struct Case
    {
        const char* key;
        int selector;
        int kind;
        OdInt32 integer;
        double real;
        const wchar_t* text;
    };
    // The rows cover a read in the stored kind, a read in another kind and a missing key. The
    // integer 7 read as a real gives 7.0, and the real 2.5 read as a string gives "2.5". The
    // refused g/short must read like a key that was never stored.
    const Case cases[] = {
        {"g/int", CKvProfile::kSelectInteger, 5010, 7, 0.0, L""},
        {"g/real", CKvProfile::kSelectReal, 5001, 0, 2.5, L""},
        {"g/text", CKvProfile::kSelectString, 5005, 0, 0.0, L"A4"},
        {"g/int", CKvProfile::kSelectReal, 5001, 0, 7.0, L""},
        {"g/real", CKvProfile::kSelectString, 5005, 0, 0.0, L"2.5"},
        {"g/missing", CKvProfile::kSelectInteger, 5010, 0, 0.0, L""},
        {"g/missing", CKvProfile::kSelectReal, 5001, 0, 0.0, L""},
        {"nowhere/missing", CKvProfile::kSelectString, 5005, 0, 0.0, L""},
        {"g/short", CKvProfile::kSelectInteger, 5010, 0, 0.0, L""},
    };
    for (const Case& c : cases)
    {
        OdResBufPtr value = profile.getValue(c.key, c.selector);
        // The checks below dereference the value, so a null one has to end the test here.
        ASSERT_FALSE(value.isNull()) << c.key;
        EXPECT_EQ(value->restype(), c.kind) << c.key;
        // All three getters are checked on every row, so a result also has to give zero or empty
        // text for the kinds it does not hold.
        EXPECT_EQ(value->getInt32(), c.integer) << c.key;
        EXPECT_EQ(value->getDouble(), c.real) << c.key;
        EXPECT_EQ(CKvString(value->getString()), CKvString(c.text)) << c.key;
    }
    // A selector that is none of the three gives null, unlike a missing key, which gives a zero or
    // empty value of the kind asked for.
    EXPECT_TRUE(profile.getValue("g/int", 2).isNull());
}

TEST_F(KvProfileTest, SubGroupsAreListedInStoreOrderAndClearedWhole)
{
    // The names are stored in an order that sorting would change: by text they would come out as
    // 0_Z, 10_C, 1_A, 2_B.
    for (const char* name : {"2_B", "10_C", "1_A", "0_Z"})
        setInteger(CKvString("p/papers/") + CKvString(name) + CKvString("/custom"), 0);
    // A value directly under the group is not a sub-group, so "count" must stay out of the list
    // below.
    setInteger("p/papers/count", 4);
    setInteger("p/papers/1_A/units", 1); // stored again: keeps its place
    const std::vector<CKvString> names = profile.subGroups("p/papers");
    EXPECT_EQ(names, (std::vector<CKvString>{L"2_B", L"10_C", L"1_A", L"0_Z"}));
    EXPECT_TRUE(profile.subGroups("p/none").empty());
    EXPECT_TRUE(profile.hasGroup("p"));

    profile.clearGroup("p/papers");
    EXPECT_FALSE(profile.hasGroup("p/papers"));
    // The stored 4 is gone with its group and reads as the zero of a missing key.
    EXPECT_EQ(profile.getValue("p/papers/count", CKvProfile::kSelectInteger)->getInt32(), 0);
}

TEST_F(KvProfileTest, EscapedNamesStayOneKeyPartAndComeBack)
{
    const CKvString names[] = {L"HP/Color 5%", L"back\\slash", CKvString(QString("tab\there")), L"Größe A4"};
    for (const CKvString& name : names)
    {
        const CKvString escaped = CKvProfile::escapeName(name);
        EXPECT_FALSE(escaped.toQString().contains('/')) << name.toUtf8();
        EXPECT_FALSE(escaped.toQString().contains('\\')) << name.toUtf8();
        EXPECT_EQ(CKvProfile::unescapeName(escaped), name);
        // The escaped name is used as the middle part of a key. The four names must then give four
        // sub-groups, which fails if two of them escape to the same text.
        setInteger(CKvString("e/") + escaped + CKvString("/v"), 1);
    }
    EXPECT_EQ(profile.subGroups("e").size(), 4u);
    // Underscores, dots and parentheses need no escaping, so a media name like this one is stored
    // as it is.
    EXPECT_EQ(CKvProfile::escapeName(L"ISO_A4_(210.00_x_297.00_MM)"),
              CKvString(L"ISO_A4_(210.00_x_297.00_MM)"));
}

TEST_F(KvProfileTest, ProfileKeptInAFileIsReadByTheNextRun)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath("profile.json");
    // The file is set before the first value is stored. No save is asked for afterwards, so the
    // file has to exist once the last setValue has returned.
    KvKernelTest::setProfileFile(CKvString(path));
    setInteger("run/second/value", 2);
    setInteger("run/first/value", 1);
    profile.setValue("run/name", OdResBuf::newRb(CKvProfile::kRtString, OdString(L"plan")).get());
    EXPECT_TRUE(QFile::exists(path));

    KvKernelTest::reloadProfile();
    // "second" was stored first, so a file format or reader that sorts its keys would swap the
    // two. The value run/name is not a group and is not listed.
    EXPECT_EQ(profile.subGroups("run"), (std::vector<CKvString>{L"second", L"first"}));
    EXPECT_EQ(profile.getValue("run/first/value", CKvProfile::kSelectInteger)->getInt32(), 1);
    EXPECT_EQ(CKvString(profile.getValue("run/name", CKvProfile::kSelectString)->getString()),
              CKvString(L"plan"));
}
} // namespace
