/*
 * Checks the run-time class system: registering and unregistering classes, creating objects
 * through their records, casting, protocol extensions and reference counts. The fixture registers
 * three small classes before a test and unregisters them after it, so a test has to leave them
 * registered. It also records assertions, because misuse of registration is reported both by an
 * assertion and by an exception. The last two tests use the library's own classes and need no
 * fixture.
 */
#include "DbPlotSettings.h"
#include "OdTestSupport.h"
#include "RxObject.h"

#include <gtest/gtest.h>

#include <string>

// Run-time classes of the tests' own, registered and unregistered by the fixture.
class TestShape : public OdRxObject {
public:
  ODRX_DECLARE_MEMBERS(TestShape);
};
class TestCircle : public TestShape {
public:
  ODRX_DECLARE_MEMBERS(TestCircle);
};
// A protocol class and its extensions.
class TestDescribe : public OdRxObject {
public:
  ODRX_DECLARE_MEMBERS(TestDescribe);
  // Pure virtual, so the class cannot be instantiated; it is defined without a constructor below,
  // and its record's create() yields null.
  virtual std::string text() const = 0;
};

ODRX_CONS_DEFINE_MEMBERS(TestShape, OdRxObject, RXIMPL_CONSTR)
ODRX_CONS_DEFINE_MEMBERS(TestCircle, TestShape, RXIMPL_CONSTR)
ODRX_NO_CONS_DEFINE_MEMBERS(TestDescribe, OdRxObject)

namespace {

// Has no run-time record of its own: its objects answer under the inherited TestDescribe.
class Describe : public TestDescribe {
public:
  std::string text() const override { return m_text; }
  std::string m_text;
};

OdSmartPtr<TestDescribe> describer(const std::string& text) {
  OdSmartPtr<Describe> p = OdRxObjectImpl<Describe>::createObject();
  p->m_text = text;
  return p;
}

// Gives the text of the extension that answers for the object, or "-" if there is none.
std::string describe(const OdRxObject* pObj) {
  // queryX hands over a reference of its own. Attaching takes it without adding another, which
  // would never be released.
  OdSmartPtr<TestDescribe> pX(static_cast<TestDescribe*>(pObj->queryX(TestDescribe::desc())), kOdRxObjAttach);
  return pX.isNull() ? std::string("-") : pX->text();
}

class RxClassTest : public ::testing::Test {
protected:
  void SetUp() override {
    // A parent must be registered before its child, whose record refers to it; TearDown goes the
    // other way round.
    TestShape::rxInit();
    TestCircle::rxInit();
    TestDescribe::rxInit();
    OdTestSupport::setAssertHandlerRecorder();
    // Starts with an empty record, since tests check the exact number of assertions.
    OdTestSupport::clearAssertions();
  }
  void TearDown() override {
    OdTestSupport::restoreDefaultAssertHandler();
    TestDescribe::rxUninit();
    TestCircle::rxUninit();
    TestShape::rxUninit();
  }
};

TEST_F(RxClassTest, RegistrationTwiceFailsAndLeavesTheFirstRecord) {
  OdRxClass* pFirst = TestShape::desc();
  ASSERT_NE(pFirst, nullptr);
  EXPECT_EQ(odrxFindClass(OD_T("TestShape")), pFirst);
  try {
    TestShape::rxInit();
    FAIL() << "no exception";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eClassAlreadyRegistered);
  }
  EXPECT_EQ(TestShape::desc(), pFirst);
  ASSERT_EQ(OdTestSupport::assertions().size(), 1u);
  EXPECT_EQ(OdTestSupport::assertions()[0], "Class [TestShape] is already initialized.");

  try {
    // Creating a record directly under a taken name fails with a different code from repeating
    // rxInit.
    newOdRxClass(OD_T("TestShape"), OdRxObject::desc());
    FAIL() << "no exception";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eDuplicateKey);
  }
}

TEST_F(RxClassTest, UnregisteredClassCannotBeUnregisteredOrCreated) {
  TestCircle::rxUninit();
  EXPECT_EQ(TestCircle::desc(), nullptr);
  EXPECT_EQ(odrxFindClass(OD_T("TestCircle")), nullptr);
  try {
    TestCircle::rxUninit();
    FAIL() << "no exception";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eClassNotRegistered);
  }
  // One assertion, from the second rxUninit; the first one succeeded.
  ASSERT_EQ(OdTestSupport::assertions().size(), 1u);
  EXPECT_EQ(OdTestSupport::assertions()[0], "Class [TestCircle] is not initialized yet.");
  try {
    TestCircle::createObject();
    FAIL() << "no exception";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eClassNotRegistered);
  }
  // Also needed for TearDown, whose own rxUninit would throw if the class were still unregistered.
  TestCircle::rxInit();  // registers afresh
  EXPECT_TRUE(TestCircle::createObject()->isKindOf(TestShape::desc()));
}

TEST_F(RxClassTest, ClassHierarchyAndCreation) {
  EXPECT_EQ(TestCircle::desc()->myParent(), TestShape::desc());
  EXPECT_TRUE(TestCircle::desc()->isDerivedFrom(OdRxObject::desc()));
  EXPECT_FALSE(TestShape::desc()->isDerivedFrom(TestCircle::desc()));
  EXPECT_TRUE(TestDescribe::desc()->create().isNull());

  OdRxObjectPtr pObj = TestCircle::desc()->create();
  ASSERT_FALSE(pObj.isNull());
  // The smart pointer returned by create() holds the sole reference.
  EXPECT_EQ(pObj->numRefs(), 1);
  EXPECT_EQ(pObj->isA(), TestCircle::desc());
  EXPECT_FALSE(TestShape::cast(pObj).isNull());
  EXPECT_TRUE(TestCircle::cast(TestShape::createObject()).isNull());
}

TEST_F(RxClassTest, ProtocolExtensionsFallBackToParentClasses) {
  // addX returns the extension it replaces, so null means there was none before.
  EXPECT_TRUE(TestShape::desc()->addX(TestDescribe::desc(), describer("shape")).isNull());
  OdRxObjectPtr pCircle = TestCircle::createObject();
  EXPECT_EQ(describe(pCircle), "shape");                  // found on the parent's record
  EXPECT_EQ(describe(TestCircle::desc()), "shape");       // the class record answers the same
  EXPECT_TRUE(TestCircle::desc()->getX(TestDescribe::desc()).isNull());  // getX: this class only

  OdSmartPtr<TestDescribe> pCircleX = describer("circle");
  EXPECT_TRUE(TestCircle::desc()->addX(TestDescribe::desc(), pCircleX).isNull());
  EXPECT_EQ(describe(pCircle), "circle");
  EXPECT_EQ(describe(TestShape::createObject()), "shape");

  // The replaced extension comes back to the caller, here the very object added as "circle".
  OdRxObjectPtr pReplaced = TestCircle::desc()->addX(TestDescribe::desc(), describer("round"));
  EXPECT_EQ(pReplaced.get(), pCircleX.get());
  EXPECT_EQ(describe(pCircle), "round");

  OdRxObjectPtr pRemoved = TestCircle::desc()->delX(TestDescribe::desc());
  // The removed extension is kept alive by the returned pointer and still works.
  EXPECT_EQ(describe(pRemoved), "round");
  // With its own extension gone, the class falls back to its parent's again.
  EXPECT_EQ(describe(pCircle), "shape");
  EXPECT_TRUE(TestCircle::desc()->delX(TestDescribe::desc()).isNull());
  TestShape::desc()->delX(TestDescribe::desc());
  EXPECT_EQ(describe(pCircle), "-");
}

TEST_F(RxClassTest, ExtensionsHoldAReference) {
  OdSmartPtr<TestDescribe> pX = describer("x");
  // The count is compared relative to this value, taken before the class record holds its
  // reference.
  const long refs = pX->numRefs();
  TestShape::desc()->addX(TestDescribe::desc(), pX);
  EXPECT_EQ(pX->numRefs(), refs + 1);
  TestShape::desc()->delX(TestDescribe::desc());
  EXPECT_EQ(pX->numRefs(), refs);
}

TEST_F(RxClassTest, SmartPointerCastThrowsForAnotherClass) {
  OdRxObjectPtr pShape = TestShape::createObject();
  try {
    // Initialising from a pointer to another type checks the object's actual class and throws on a
    // mismatch, where cast() would give null.
    OdSmartPtr<TestCircle> pCircle = pShape;
    FAIL() << "no exception";
  } catch (const OdError_NotThatKindOfClass& e) {
    EXPECT_EQ(e.code(), eNotThatKindOfClass);
    EXPECT_EQ(e.fromClass(), TestShape::desc());
    EXPECT_EQ(e.toClass(), TestCircle::desc());
  }
  // The same check applies when starting from a raw pointer.
  EXPECT_THROW(OdSmartPtr<OdDbPlotSettings> p(pShape.get()), OdError_NotThatKindOfClass);
  // x() throws when no extension is found, where queryX gives null.
  EXPECT_THROW(pShape->x(TestCircle::desc()), OdError);

  OdSmartPtr<TestShape> pNull = OdRxObjectPtr();  // null converts to null
  EXPECT_TRUE(pNull.isNull());
  OdRxObjectPtr pCircleAsObject = TestCircle::createObject();
  OdSmartPtr<TestShape> pAsShape = pCircleAsObject;  // a down-cast that fits
  EXPECT_EQ(pAsShape.get(), pCircleAsObject.get());
  // Both pointers share the object, so the conversion added one reference to the first.
  EXPECT_EQ(pAsShape->numRefs(), 2);
}

TEST(RxObjectTest, SdkClassesAreRegisteredAtLoad) {
  EXPECT_NE(OdRxObject::desc(), nullptr);
  // Must not be null, because the record is used in the lines below.
  ASSERT_NE(OdDbPlotSettings::desc(), nullptr);
  EXPECT_EQ(odrxFindClass(OD_T("OdDbPlotSettings")), OdDbPlotSettings::desc());
  EXPECT_TRUE(OdDbPlotSettings::desc()->isDerivedFrom(OdDbObject::desc()));
}

TEST(RxObjectTest, ObjectsAreFreedWithTheirLastReference) {
  // Taken before the block, so that the settings object and its clone must both be freed for the
  // counts to match.
  const long long before = OdTestSupport::liveAllocations();
  {
    OdDbPlotSettingsPtr p = OdDbPlotSettings::createObject();
    OdDbPlotSettingsPtr q = p;
    EXPECT_EQ(p->numRefs(), 2);
    OdRxObjectPtr pClone = p->clone();
    EXPECT_FALSE(OdDbPlotSettings::cast(pClone).isNull());
  }
  EXPECT_EQ(OdTestSupport::liveAllocations(), before);
}

}  // namespace
