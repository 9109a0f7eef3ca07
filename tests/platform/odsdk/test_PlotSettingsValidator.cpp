/*
 * Checks the plot settings validator: which devices and papers it accepts, how it picks the
 * closest paper, what it stores, and how it records, refuses or holds calls. Device and paper data
 * come from a protocol extension, here a fake one that a test attaches to a class record when it
 * needs it; without it the list queries answer eNotApplicable. Most tests pass a settings object
 * outside the database, which needs no opening, and read the result back from it. The test support
 * functions make the validator refuse an operation and list the calls it received.
 */
#include "DbPlotSettingsImpl.h"
#include "DbPlotSettingsValidator.h"
#include "DbPlotSettingsValidatorPE.h"
#include "DbSymbolTable.h"
#include "OdTestSupport.h"
#include "OdsdkTestFixtures.h"

#include <string>
#include <vector>

namespace {

typedef OdDbPlotSettingsValidatorPE::psvPaperInfo Paper;

// Two devices ("Printer A", "PDF") that offer the same three papers (millimetres).
class FakeValidatorPE : public OdDbPlotSettingsValidator2PE {
public:
  OdResult getDeviceList(OdArray<OdString>& list) override {
    list = {OdString("Printer A"), OdString("PDF")};
    return eOk;
  }
  // Ignores the device and the flag, so unknown devices get the same three papers too.
  OdResult getMediaList(const OdString&, OdArray<Paper>& list, bool) override {
    list.clear();
    // Canonical name, local name, width, height, then the four margins.
    list.append(Paper{"ISO_A4", "A4 local", 210, 297, 5, 5, 5, 5});
    list.append(Paper{"ISO_A3", "A3 local", 297, 420, 5, 5, 5, 5});
    // The wide margins set the printable area, 115.9 x 179.4, far apart from the sheet size, so a
    // test can tell which of the two was compared.
    list.append(Paper{"Letter", "Letter local", 215.9, 279.4, 50, 50, 50, 50});
    return eOk;
  }
  OdResult getDefaultMedia(const OdString&, OdString& media) override {
    media = "ISO_A4";
    return eOk;
  }
  // Reports success and leaves the paper's margins as passed in.
  OdResult getMediaMargins(const OdString&, Paper&) override { return eOk; }
  OdResult getPlotStyleSheetList(OdArray<OdString>& list) override {
    list = {OdString("mono.ctb")};
    return eOk;
  }
  OdResult hasDevice(const OdString& name) override {
    return name == OdString("Printer A") || name == OdString("PDF") ? eOk : eInvalidInput;
  }
  OdResult hasMedia(const OdString&, const OdString&, OdString*) override { return eOk; }
  OdResult hasPlotStyle(const OdString&) override { return eOk; }
  // Takes the names from getMediaList, so both lists agree. It appends without clearing, so the
  // caller has to pass an empty list.
  OdResult getCanonicalMediaNameList(const OdString& device, OdArray<OdString>& list) override {
    OdArray<Paper> media;
    getMediaList(device, media, false);
    for (const Paper& p : media)
      list.append(p.canonicalName);
    return eOk;
  }
  // Leaves the output untouched when the canonical name is unknown.
  OdResult getLocalMediaName(const OdString& device, const OdString& canonical, OdString& local) override {
    OdArray<Paper> media;
    getMediaList(device, media, false);
    for (const Paper& p : media) {
      if (p.canonicalName == canonical) {
        local = p.localeName;
        return eOk;
      }
    }
    return eInvalidInput;
  }
  // This and the stubs below report success without filling in their outputs, so no test can rely
  // on values from them.
  OdResult getMediaBounds(const OdString&, const OdString&, OdDbPlotSettings::PlotRotation, OdGePoint2d&, Margins&,
                          OdDbPlotSettings::PlotPaperUnits&) override {
    return eOk;
  }
  OdResult getMediaSize(const OdString&, const OdString&, OdDbPlotSettings::PlotRotation, OdGePoint2d&,
                        OdDbPlotSettings::PlotPaperUnits&) override {
    return eOk;
  }
  OdResult getStdConfigName(StdConfigs, OdString&) override { return eOk; }
  OdResult getCustomMediaList(StdConfigs, OdArray<OdString>&) override { return eOk; }
  OdResult addCustomMedia(StdConfigs, OdString&, const OdGePoint2d&, const Margins&,
                          OdDbPlotSettings::PlotPaperUnits) override {
    return eOk;
  }
  OdResult removeCustomMedia(StdConfigs, const OdString&) override { return eOk; }
  OdResult refreshLists() override { return eOk; }
};

class ValidatorTest : public DatabaseTest {
protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    m_pValidator = OdDbPlotSettingsValidator2::createObject();
    m_pSettings = OdDbPlotSettings::createObject();
    // A plain pointer that holds no reference: it is good only as long as m_pSettings keeps this
    // object.
    m_pImpl = OdDbPlotSettingsImpl::getImpl(m_pSettings);
  }
  void TearDown() override {
    // Class records outlive a test, so an extension left behind would also answer in later tests,
    // such as the one that expects none.
    if (m_pRegisteredOn)
      m_pRegisteredOn->delX(OdDbPlotSettingsValidatorPE::desc());
  }
  // Remembers one class for TearDown, so a test should call this once; after a second call on
  // another class, the first would keep its extension.
  void registerPE(OdRxClass* pOn) {
    m_pRegisteredOn = pOn;
    // Attached under the base protocol class, although the fake derives from the second form.
    pOn->addX(OdDbPlotSettingsValidatorPE::desc(), OdRxObjectImpl<FakeValidatorPE>::createObject());
  }
  // Names of the recorded operations, in the order they were called.
  std::vector<std::string> ops() const {
    std::vector<std::string> out;
    for (const auto& call : OdTestSupport::validatorCalls(m_pValidator))
      out.push_back(call.op);
    return out;
  }

  OdDbPlotSettingsValidator2Ptr m_pValidator;
  OdDbPlotSettingsPtr m_pSettings;
  OdDbPlotSettingsImpl* m_pImpl = nullptr;
  OdRxClass* m_pRegisteredOn = nullptr;
};

TEST_F(ValidatorTest, FreshPlotSettingsDefaults) {
  // Reads the stored fields directly, to see the state before the validator has touched the
  // object.
  EXPECT_EQ(m_pImpl->m_stdScale, 1.0);
  EXPECT_EQ(m_pImpl->m_customNumerator, 1.0);
  EXPECT_EQ(m_pImpl->m_customDenominator, 1.0);
  EXPECT_EQ(m_pImpl->m_flags, 0);
  EXPECT_EQ(m_pImpl->m_paperWidth, 0.0);
  EXPECT_TRUE(m_pImpl->m_plotCfgName.isEmpty());

  EXPECT_EQ(m_pValidator->initPlotSettings(m_pSettings), eOk);
  EXPECT_EQ(m_pSettings->getPlotCfgName(), OdString("none_device"));
  EXPECT_EQ(m_pSettings->plotPaperUnits(), OdDbPlotSettings::kMillimeters);
  EXPECT_EQ(m_pSettings->stdScaleType(), OdDbPlotSettings::k1_1);
}

TEST_F(ValidatorTest, WithoutProtocolExtensionListsAreEmpty) {
  // Starts with an entry, to show that a call that fails still empties the list.
  OdArray<OdString> list{OdString("stale")};
  EXPECT_EQ(m_pValidator->plotDeviceStringArray(list), eNotApplicable);
  EXPECT_TRUE(list.isEmpty());
  EXPECT_EQ(m_pValidator->canonicalMediaNameArray(m_pSettings, list), eNotApplicable);
  EXPECT_EQ(m_pValidator->plotStyleSheetList(list), eNotApplicable);
  OdString local;
  EXPECT_EQ(m_pValidator->getLocaleMediaName(m_pSettings, OD_T("ISO_A4"), local), eNotApplicable);
  EXPECT_EQ(m_pValidator->setClosestMediaName(m_pSettings, 210, 297, OdDbPlotSettings::kMillimeters, false),
            eNotApplicable);
  // No device list to check against: any device is taken.
  EXPECT_EQ(m_pValidator->setPlotCfgName(m_pSettings, OD_T("Anything"), OD_T("ISO_A4")), eOk);
  EXPECT_EQ(m_pSettings->getPlotCfgName(), OdString("Anything"));
  EXPECT_EQ(m_pSettings->getCanonicalMediaName(), OdString("ISO_A4"));
}

TEST_F(ValidatorTest, DeviceAndPaperListsComeFromTheProtocolExtension) {
  registerPE(OdDbPlotSettingsValidator::desc());
  OdArray<OdString> list;
  EXPECT_EQ(m_pValidator->plotDeviceStringArray(list), eOk);
  EXPECT_EQ(list, (OdArray<OdString>{"Printer A", "PDF"}));
  EXPECT_EQ(m_pValidator->plotStyleSheetList(list), eOk);
  EXPECT_EQ(list, (OdArray<OdString>{"mono.ctb"}));

  EXPECT_EQ(m_pValidator->setPlotCfgName(m_pSettings, OD_T("Unknown"), OD_T("ISO_A3")), eInvalidInput);
  // A refusal is complete: the paper is not stored either, although "ISO_A3" is one the fake
  // offers.
  EXPECT_TRUE(m_pSettings->getPlotCfgName().isEmpty());
  EXPECT_TRUE(m_pSettings->getCanonicalMediaName().isEmpty());
  // Names that mean no device are accepted although the device list has none of them, whatever
  // their letter case.
  for (const char* none : {"None", "none_device", "NONE_DEVICE", ""})
    EXPECT_EQ(m_pValidator->setPlotCfgName(m_pSettings, none), eOk) << none;
  EXPECT_EQ(m_pValidator->setPlotCfgName(m_pSettings, OD_T("PDF"), OD_T("ISO_A3")), eOk);
  EXPECT_EQ(m_pValidator->setPlotCfgName(m_pSettings, OD_T("PDF")), eOk);  // empty media keeps the paper
  EXPECT_EQ(m_pSettings->getCanonicalMediaName(), OdString("ISO_A3"));

  // The list still holds "mono.ctb" from before, so the exact match below also shows that old
  // content is replaced.
  EXPECT_EQ(m_pValidator->canonicalMediaNameArray(m_pSettings, list), eOk);
  EXPECT_EQ(list, (OdArray<OdString>{"ISO_A4", "ISO_A3", "Letter"}));
  OdString local;
  EXPECT_EQ(m_pValidator->getLocaleMediaName(m_pSettings, OD_T("ISO_A3"), local), eOk);
  EXPECT_EQ(local, OdString("A3 local"));
}

TEST_F(ValidatorTest, ProtocolExtensionOnAParentClassIsFound) {
  // The validator's class descends from OdRxObject, so the lookup has to climb the parents to find
  // the extension there.
  registerPE(OdRxObject::desc());
  OdArray<OdString> list;
  EXPECT_EQ(m_pValidator->plotDeviceStringArray(list), eOk);
  EXPECT_EQ(list.size(), 2u);
}

TEST_F(ValidatorTest, ClosestMediaName) {
  registerPE(OdDbPlotSettingsValidator::desc());
  struct Case {
    double w, h;
    OdDbPlotSettings::PlotPaperUnits units;
    bool printable;
    const char* expected;
  };
  // The first size is 1 mm off A4 on both sides. In inches, 8.5 x 25.4 = 215.9 and 11 x 25.4 =
  // 279.4, exactly Letter. The last is Letter less 50 mm on each side: 215.9 - 100 = 115.9 and
  // 279.4 - 100 = 179.4.
  const Case cases[] = {
      {211, 296, OdDbPlotSettings::kMillimeters, false, "ISO_A4"},
      {420, 297, OdDbPlotSettings::kMillimeters, false, "ISO_A3"},  // landscape
      {8.5, 11, OdDbPlotSettings::kInches, false, "Letter"},
      {115.9, 179.4, OdDbPlotSettings::kMillimeters, true, "Letter"},  // Letter's printable area
  };
  for (const Case& c : cases) {
    EXPECT_EQ(m_pValidator->setClosestMediaName(m_pSettings, c.w, c.h, c.units, c.printable), eOk);
    EXPECT_EQ(m_pSettings->getCanonicalMediaName(), OdString(c.expected)) << c.w << " x " << c.h;
  }
}

TEST_F(ValidatorTest, RefusedCallsStoreNothingAndAreRecorded) {
  OdTestSupport::refuseValidatorOp(m_pValidator, "setPlotRotation", eInvalidInput);
  EXPECT_EQ(m_pValidator->setPlotRotation(m_pSettings, OdDbPlotSettings::k90degrees), eInvalidInput);
  // The refused rotation was not stored.
  EXPECT_EQ(m_pSettings->plotRotation(), OdDbPlotSettings::k0degrees);
  EXPECT_EQ(m_pValidator->setPlotWindowArea(m_pSettings, 10, 4, 0.5, -3), eOk);  // not refused

  const auto calls = OdTestSupport::validatorCalls(m_pValidator);
  // An assertion that stops the test, because the elements are indexed next.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].op, "setPlotRotation");
  // The enumerator is recorded as its number, and the refused call is in the record too.
  EXPECT_EQ(calls[0].args, (std::vector<std::string>{"1"}));
  EXPECT_EQ(calls[1].op, "setPlotWindowArea");
  // The record keeps the arguments in the order given, while the settings below hold sorted
  // corners: from x values 10 and 0.5, xmin is 0.5; from y values 4 and -3, ymin is -3.
  EXPECT_EQ(calls[1].args, (std::vector<std::string>{"10", "4", "0.5", "-3"}));
  double xmin, ymin, xmax, ymax;
  m_pSettings->getPlotWindowArea(xmin, ymin, xmax, ymax);
  EXPECT_EQ(xmin, 0.5);
  EXPECT_EQ(ymin, -3);
  EXPECT_EQ(xmax, 10);
  EXPECT_EQ(ymax, 4);

  // Both resets are needed: with the refusal left in place the next call would fail, and with the
  // old calls kept ops() would return three names.
  OdTestSupport::clearRefusals(m_pValidator);
  OdTestSupport::clearValidatorCalls(m_pValidator);
  EXPECT_EQ(m_pValidator->setPlotRotation(m_pSettings, OdDbPlotSettings::k270degrees), eOk);
  EXPECT_EQ(m_pSettings->plotRotation(), OdDbPlotSettings::k270degrees);
  EXPECT_EQ(ops(), (std::vector<std::string>{"setPlotRotation"}));
}

TEST_F(ValidatorTest, SettersNeedTheObjectOpenForWrite) {
  // Once stored in the database the object is subject to open modes, unlike m_pSettings.
  const OdDbObjectId id = addToPlotSettingsDictionary(OD_T("Setup"), OdDbPlotSettings::createObject());
  OdDbPlotSettingsPtr pRead = id.safeOpenObject(OdDb::kForRead);
  // A wrong open mode comes out as an exception, not as a returned result code.
  EXPECT_EQ(thrownCode([&] { m_pValidator->setStdScale(pRead, 2.0); }), eNotOpenForWrite);
  OdDbPlotSettingsPtr pWrite = id.safeOpenObject(OdDb::kForWrite);
  EXPECT_EQ(m_pValidator->setStdScaleType(pWrite, OdDbPlotSettings::k1_2), eOk);
  double scale = 0;
  pWrite->getStdScale(scale);
  // The scale type 1:2 also sets the numeric scale, 1 / 2 = 0.5.
  EXPECT_EQ(scale, 0.5);
}

TEST_F(ValidatorTest, PlotViewNameNeedsARecordOfTheDatabase) {
  OdDbSymbolTablePtr pViews = m_pDb->getViewTableId().safeOpenObject(OdDb::kForWrite);
  OdDbViewTableRecordPtr pView = OdDbViewTableRecord::createObject();
  pView->setName(OD_T("Front"));
  const OdDbObjectId viewId = pViews->add(pView);
  // Without a database there is no view table to search, so this fails although the view exists.
  EXPECT_EQ(m_pValidator->setPlotViewName(m_pSettings, OD_T("front")), eNoDatabase);
  // Ties the settings to the database without storing them in it, which is enough for the lookup.
  OdDbPlotSettingsImpl::setDatabase(m_pSettings, m_pDb);
  EXPECT_EQ(m_pValidator->setPlotViewName(m_pSettings, OD_T("Back")), eInvalidInput);
  EXPECT_EQ(m_pValidator->setPlotViewName(m_pSettings, OD_T("front")), eOk);
  EXPECT_EQ(m_pSettings->plotViewId(), viewId);
  // The name is found ignoring case, but it is read back as the record spells it and not as it was
  // passed.
  EXPECT_EQ(m_pSettings->getPlotViewName(), OdString("Front"));
}

TEST_F(ValidatorTest, HeldRecomputationIsSkipped) {
  EXPECT_FALSE(m_pValidator->isRecomputationHeld());
  // The result is 0 when the recomputation runs and 1 when it is held.
  EXPECT_EQ(m_pValidator->recomputePlotData(m_pSettings), 0);
  const OdDbPlotSettingsValidator2::RecomputationHold hold = m_pValidator->holdRecomputation();
  // Tells the holder that recomputation was on before, so it has to be turned on again by setting
  // the mask bits in the flags.
  EXPECT_TRUE(hold.restore);
  EXPECT_TRUE(m_pValidator->isRecomputationHeld());
  EXPECT_EQ(m_pValidator->recomputePlotData(m_pSettings), 1);
  *hold.pFlags |= hold.mask;  // the holder ends the hold
  EXPECT_FALSE(m_pValidator->isRecomputationHeld());
  EXPECT_EQ(m_pValidator->recomputePlotData(m_pSettings), 0);
  // Three calls were made, but the held one does not count.
  EXPECT_EQ(OdTestSupport::recomputeCount(m_pValidator), 2);
}

TEST_F(ValidatorTest, TheSecondFormIsReachedByCast) {
  OdDbPlotSettingsValidatorPtr pAsBase = m_pValidator;
  EXPECT_EQ(OdDbPlotSettingsValidator2::cast(pAsBase).get(), m_pValidator.get());
  OdDbPlotSettingsValidatorPtr pPlain = OdRxObjectImpl<OdDbPlotSettingsValidator>::createObject();
  // A plain validator is not of the second form, so the cast gives null and does not throw.
  EXPECT_TRUE(OdDbPlotSettingsValidator2::cast(pPlain).isNull());
}

}  // namespace
