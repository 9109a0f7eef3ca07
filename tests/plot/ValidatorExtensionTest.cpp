/*
 * Installs the plot-settings extension on the SDK's validator class and checks its answers about
 * devices, papers, custom papers and style tables, both directly and through a validator that
 * calls it. The answers come from the plot manager's configurations and from folders, so the tests
 * alter those and ask again. The last tests turn to the page-setup catalogues, which filter and
 * sort such data into lists of printers, papers, styles and views. The fixture installs the
 * extension before it creates the validator and undoes the steps in reverse order.
 */
#include "PlotTestFixture.h"

#include "KvDbPlotSettingsValidatorPEImpl.h"
#include "KvPlPlotConfig.h"
#include "KvPlPlotConfigImp.h"
#include "KvPlotSettingsBase.h"
#include "KvPlotSettingsInternal.h"

#include "DbDatabase.h"
#include "DbPlotSettingsValidator.h"
#include "DbSymbolTable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace
{
const OdDbPlotSettingsValidator2PE::Margins kNoMargins{0.0, 0.0, 0.0, 0.0};

// The extension registered on the SDK validator, and a host validator that uses it.
class ValidatorExtensionTest : public KvPlotTest::ManagerTest
{
protected:
    void SetUp() override
    {
        ManagerTest::SetUp();
        CKvDbPlotSettingsValidatorPEImpl::install();
        validator = OdRxObjectImpl<OdDbPlotSettingsValidator2>::createObject();
        KvKernelTest::setPlotSettingsValidator(validator);
        // A fatal failure here makes GoogleTest skip the test body, but TearDown still runs.
        ASSERT_TRUE(styles.isValid());
        KvKernelTest::setFolder(KvKernelTest::Folder::PlotStyles, styles.path());
    }

    void TearDown() override
    {
        // The kernel is made to let go of the validator before the fixture drops its own
        // reference.
        KvKernelTest::setPlotSettingsValidator(nullptr);
        validator.release();
        CKvDbPlotSettingsValidatorPEImpl::uninstall();
        ManagerTest::TearDown();
    }

    // queryX returns a pointer whose reference the caller owns; attaching takes that reference
    // over without adding a second one, which would leak the extension. The result is null while
    // nothing is registered, which the uninstall test relies on.
    OdDbPlotSettingsValidator2PEPtr extension()
    {
        OdRxObjectPtr registered(
            OdDbPlotSettingsValidator::desc()->queryX(OdDbPlotSettingsValidator2PE::desc()), kOdRxObjAttach);
        return OdDbPlotSettingsValidator2PE::cast(registered);
    }

    // Opening for writing creates the file, and it stays empty: the style lists are checked by
    // name only. A failed ASSERT leaves just this helper, not the test that called it.
    void addStyleFile(const QString& name)
    {
        QFile file(QDir(styles.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    // Converts the SDK array so that a whole list, order included, can be compared in one
    // expectation.
    static std::vector<CKvString> texts(const OdArray<OdString>& list)
    {
        return std::vector<CKvString>(list.begin(), list.end());
    }

    OdDbPlotSettingsValidator2Ptr validator;
    QTemporaryDir styles;
};

TEST_F(ValidatorExtensionTest, IsRegisteredUnderBothProtocolsUntilUninstalled)
{
    OdRxObjectPtr first(OdDbPlotSettingsValidator::desc()->queryX(OdDbPlotSettingsValidatorPE::desc()),
                        kOdRxObjAttach);
    // Both protocols must lead to one and the same object, not to two instances.
    EXPECT_EQ(first.get(), extension().get());
    CKvDbPlotSettingsValidatorPEImpl::uninstall();
    EXPECT_TRUE(extension().isNull());
    // Installed again so that TearDown finds the extension registered, as in the other tests.
    CKvDbPlotSettingsValidatorPEImpl::install();
}

TEST_F(ValidatorExtensionTest, TheSdkValidatorListsTheManagersDevicesAndPapers)
{
    // With alias names on, the PDF device can also be selected as "DWG To PDF.pc3", while the
    // device list still shows it as PDF.
    rebuildWithAliasNames();
    OdArray<OdString> devices;
    EXPECT_EQ(validator->plotDeviceStringArray(devices), eOk);
    EXPECT_EQ(texts(devices), (std::vector<CKvString>{L"None", L"Printer A", L"Printer B", L"DWF", L"PDF",
                                                      L"JPG", L"PNG", L"SVG"}));

    OdDbPlotSettingsPtr settings = OdDbPlotSettings::createObject();
    EXPECT_EQ(validator->setPlotCfgName(settings, L"Unknown device"), eInvalidInput);
    ASSERT_EQ(validator->setPlotCfgName(settings, L"DWG To PDF.pc3"), eOk);
    OdArray<OdString> papers;
    EXPECT_EQ(validator->canonicalMediaNameArray(settings, papers), eOk);
    ASSERT_EQ(papers.size(), 101u);
    EXPECT_EQ(CKvString(papers[0]), CKvString(L"ISO_full_bleed_B5_(250.00_x_176.00_MM)"));

    ASSERT_EQ(validator->setPlotCfgName(settings, L"PDF"), eOk);
    // No paper measures 701 by 999 mm. The B1 sheet of 1000 by 707 is chosen because it holds the
    // request once turned: 707 covers 701 and 1000 covers 999.
    EXPECT_EQ(validator->setClosestMediaName(settings, 701.0, 999.0, OdDbPlotSettings::kMillimeters, false),
              eOk);
    EXPECT_EQ(CKvString(settings->getCanonicalMediaName()),
              CKvString(L"ISO_full_bleed_B1_(1000.00_x_707.00_MM)"));

    OdString local;
    // The paper is found without regard to case, and the readable name comes from the stored
    // spelling, MM in capitals included.
    EXPECT_EQ(validator->getLocaleMediaName(settings, L"iso_a4_(297.00_x_210.00_mm)", local), eOk);
    EXPECT_EQ(CKvString(local), CKvString(L"ISO A4 (297.00 x 210.00 MM)"));
}

TEST_F(ValidatorExtensionTest, PaperAnswersAndUnknownDevices)
{
    OdDbPlotSettingsValidator2PEPtr pe = extension();
    OdArray<OdDbPlotSettingsValidatorPE::psvPaperInfo> papers;
    ASSERT_EQ(pe->getMediaList(L"SVG", papers, false), eOk);
    ASSERT_EQ(papers.size(), 93u);
    EXPECT_EQ(CKvString(papers[0].localeName), CKvString(L"ISO full bleed B5 (250.00 x 176.00 MM)"));
    EXPECT_EQ(papers[92].h, 11.0);
    EXPECT_EQ(papers[92].bottom, 0.23);
    EXPECT_EQ(papers[92].top, 1.17);

    // Filled beforehand to show that an unknown device leaves the media name alone. The paper list
    // behaves differently: it still holds 93 entries from the call above and must come back empty.
    OdString media(L"kept");
    EXPECT_EQ(pe->getDefaultMedia(L"Unknown", media), eInvalidInput);
    EXPECT_EQ(CKvString(media), CKvString(L"kept"));
    EXPECT_EQ(pe->getMediaList(L"Unknown", papers, false), eInvalidInput);
    EXPECT_TRUE(papers.isEmpty());
    // The answer is a status and not a boolean: eOk means the device exists. Names match in any
    // case.
    EXPECT_EQ(pe->hasDevice(L"svg"), eOk);
    EXPECT_NE(pe->hasDevice(L"Unknown"), eOk);
    OdString found;
    // Also ignores case, and hands back the name as the device spells it, so callers can store the
    // canonical form.
    EXPECT_EQ(pe->hasMedia(L"PNG", L"vga_(480.00_x_640.00_pixels)", &found), eOk);
    EXPECT_EQ(CKvString(found), CKvString(L"VGA_(480.00_x_640.00_Pixels)"));

    // A known device without papers.
    manager->GetPlotDevice(L"JPG")->GetPlotConfigImp()->SetMedias(MediaList());
    // Starts with an entry so that the check can tell a cleared list from an untouched one. A
    // device without papers gives the same error as an unknown one.
    OdArray<OdString> names{L"stale"};
    EXPECT_EQ(pe->getCanonicalMediaNameList(L"JPG", names), eInvalidInput);
    EXPECT_TRUE(names.isEmpty());

    OdString name;
    EXPECT_EQ(pe->getStdConfigName(OdDbPlotSettingsValidator2PE::kPNG, name), eOk);
    EXPECT_EQ(CKvString(name), CKvString(L"PNG"));
}

TEST_F(ValidatorExtensionTest, CustomPapersOfStandardConfigurations)
{
    OdDbPlotSettingsValidator2PEPtr pe = extension();
    const OdDbPlotSettingsValidator2PE::StdConfigs pdf = OdDbPlotSettingsValidator2PE::kPDF;
    OdString name;
    // The call writes the new paper's name into its argument, built from a running number, the
    // size and the unit. The removals below need that exact name.
    EXPECT_EQ(pe->addCustomMedia(pdf, name, OdGePoint2d(100, 50), kNoMargins, OdDbPlotSettings::kMillimeters),
              eOk);
    EXPECT_EQ(CKvString(name), CKvString(L"User_1_(100.00_x_50.00)_MM"));
    OdArray<OdString> list;
    EXPECT_EQ(pe->getCustomMediaList(pdf, list), eOk);
    // One more than the 101 papers the PDF device starts with: the list holds its standard papers
    // as well as the custom one.
    EXPECT_EQ(list.size(), 102u);
    EXPECT_EQ(pe->removeCustomMedia(pdf, name), eOk);
    // The two refusals differ: a name that is no longer there gives eKeyNotFound, while a standard
    // paper exists but may not be removed and gives eNotApplicable.
    EXPECT_EQ(pe->removeCustomMedia(pdf, name), eKeyNotFound);
    EXPECT_EQ(pe->removeCustomMedia(pdf, L"ISO_A4_(210.00_x_297.00_MM)"), eNotApplicable);
    pe->getCustomMediaList(pdf, list);
    EXPECT_EQ(list.size(), 101u);

    // System printers keep their custom papers with the platform.
    CKvPlPlotConfig* printer = manager->getConfig(L"Printer A");
    // The count is taken first because the call reports success although the printer's own list
    // does not grow.
    const unsigned before = printer->impl()->GetMedias().size();
    OdString printerPaper;
    EXPECT_EQ(pe->addCustomMedia(OdDbPlotSettingsValidator2PE::kSystemPrinter, printerPaper,
                                 OdGePoint2d(1, 1), kNoMargins, OdDbPlotSettings::kInches),
              eOk);
    EXPECT_EQ(printer->impl()->GetMedias().size(), before);
    // No device serves DWFx: nothing is listed (and nothing would be added to another device).
    EXPECT_EQ(pe->getCustomMediaList(OdDbPlotSettingsValidator2PE::kDWFxePlot, list), eInvalidInput);
}

TEST_F(ValidatorExtensionTest, StyleTablesComeFromThePlotStyleFolder)
{
    // The names mix case on purpose of the checks: endings are accepted in either case, notes.txt
    // is dropped, and the order ignores case. A plain character order would put MONOCHROME.CTB
    // ahead of a.ctb.
    for (const char* file : {"MONOCHROME.CTB", "b.stb", "a.ctb", "notes.txt"})
        addStyleFile(file);
    OdArray<OdString> list;
    EXPECT_EQ(extension()->getPlotStyleSheetList(list), eOk);
    EXPECT_EQ(texts(list), (std::vector<CKvString>{L"a.ctb", L"b.stb", L"MONOCHROME.CTB"}));
    EXPECT_EQ(extension()->hasPlotStyle(L"monochrome.ctb"), eOk);
    EXPECT_NE(extension()->hasPlotStyle(L"missing.ctb"), eOk);
    // This table is not in the plot-style folder; hasPlotStyle also accepts one that the support
    // file search finds.
    KvKernelTest::setSupportFiles({{L"far.ctb", L"/elsewhere/far.ctb"}});
    EXPECT_EQ(extension()->hasPlotStyle(L"far.ctb"), eOk);
}

TEST_F(ValidatorExtensionTest, StyleTablesNextToTheActiveDrawingFollowThePlotStyleFolder)
{
    addStyleFile("shared.ctb");
    QTemporaryDir drawingFolder;
    ASSERT_TRUE(drawingFolder.isValid());
    // Each temporary QFile closes at the end of its statement and leaves an empty file behind.
    QFile(QDir(drawingFolder.path()).filePath("local.stb")).open(QIODevice::WriteOnly);
    QFile(QDir(drawingFolder.path()).filePath("shared.ctb")).open(QIODevice::WriteOnly);
    OdDbDatabasePtr db = OdDbDatabase::createObject();
    // Only the folder part of this name matters here; plan.dxf itself is never created.
    db->setFilename(CKvString(QDir(drawingFolder.path()).filePath("plan.dxf")).toOdString());

    // A document without a drawing, and no document, add no folder.
    KvKernelTest::setActiveDocument(nullptr);
    OdArray<OdString> list;
    extension()->getPlotStyleSheetList(list);
    EXPECT_EQ(texts(list), (std::vector<CKvString>{L"shared.ctb"}));

    KvKernelTest::setActiveDocument(db.get());
    // The list still holds shared.ctb from the previous call. Three entries and not four show that
    // it is refilled, not appended to.
    extension()->getPlotStyleSheetList(list);
    // A table in both folders is listed twice, the plot-style folder first.
    EXPECT_EQ(texts(list), (std::vector<CKvString>{L"shared.ctb", L"local.stb", L"shared.ctb"}));
    EXPECT_EQ(extension()->hasPlotStyle(L"LOCAL.STB"), eOk);

    // The drawing's folder counts only while its document is active, so the table found a moment
    // ago is now unknown.
    KvKernelTest::closeActiveDocument();
    EXPECT_NE(extension()->hasPlotStyle(L"local.stb"), eOk);
}

TEST_F(ValidatorExtensionTest, RefreshListsRebuildsThePrintersAndTheirPapers)
{
    // Used only for comparing addresses. refreshLists replaces the device objects, so a pointer
    // fetched earlier must not be followed afterwards; fetch the device again by name.
    CKvPlotterBase* before = manager->GetPlotDevice(L"Printer A");
    EXPECT_EQ(extension()->refreshLists(), eOk);
    CKvPlotterBase* after = manager->GetPlotDevice(L"Printer A");
    EXPECT_NE(after, before);
    // The platform knows no papers for a scripted printer: the None configuration's serve.
    EXPECT_EQ(after->GetPlotConfigImp()->GetMedias().size(), 46u);
}

// --- catalogues of the page setups -------------------------------------------------------------

TEST_F(ValidatorExtensionTest, PrinterCataloguesLeaveOutBuiltInDevices)
{
    // Assigned through the returned reference. A device file is listed after the system printers,
    // under its file name.
    KvPlotTest::deviceFiles() = {L"plotter.pcx"};
    EXPECT_EQ(CKvPlotSettingsBase::allPrinterNames(),
              (std::vector<CKvString>{L"Printer A", L"Printer B", L"plotter.pcx"}));
    EXPECT_TRUE(CKvPlotSettingsBase::allPrinterAliasNames().empty());

    // The expected answers with the alias option off and on. Unlike the device lookups above, this
    // check is case-sensitive, so "printer a" fails both times. PDF is refused under its own name
    // either way, and its alias is accepted only while the option is on.
    struct Row
    {
        const wchar_t* name;
        bool withoutAliases, withAliases;
    };
    const Row rows[] = {{L"Printer A", true, true},
                        {L"printer a", false, false},
                        {L"PDF", false, false},
                        {L"None", false, false},
                        {L"DWG To PDF.pc3", false, true}};
    // Off first, then on: the alias list checked after the loop depends on the option being left
    // on, having been empty before.
    for (bool aliases : {false, true})
    {
        KvKernelTest::setAliasNamesOption(aliases);
        for (const Row& row : rows)
            EXPECT_EQ(CKvPlotSettingsBase::isPrinterValid(row.name),
                      aliases ? row.withAliases : row.withoutAliases)
                << CKvString(row.name) << " aliases " << aliases;
    }
    EXPECT_EQ(CKvPlotSettingsBase::allPrinterAliasNames().size(), 9u);
    EXPECT_EQ(CKvPlotSettingsBase::allPrinterAliasNames()[6], CKvString(L"DWG To PDF.pc3"));
}

TEST_F(ValidatorExtensionTest, PaperCatalogueSortsAndPutsCustomPapersLast)
{
    CKvPlPlotConfigImp* svg = manager->getConfig(L"SVG")->impl();
    // Zeta stands before Alpha so that the sorting shows.
    const MediaInfoBase table[] = {{"Zeta", L"Zeta", 1, 1, 0, {0, 0, 0, 0}},
                                   {"Alpha", L"Alpha", 1, 1, 0, {0, 0, 0, 0}}};
    svg->SetMedias(table, 2, nullptr);
    OdString custom(L"Custom.Poster");
    svg->addMedia(custom, OdGePoint2d(2, 2), kNoMargins, OdDbPlotSettings::kInches);
    // Index 2 is the custom paper, added after the two from the table. Its catalogue entry is
    // "Custom Size-" plus this local name. Sorted with the others it would fall between Alpha and
    // Zeta, so its last place proves that it is kept apart.
    svg->GetMedias()[2].second.localName = L"C";
    EXPECT_EQ(CKvPlotSettingsBase::allPaperNames(L"SVG"),
              (std::vector<CKvString>{L"Alpha", L"Zeta", L"Custom Size-C"}));
    // Asking for a device's papers has a side effect: that device is the current one afterwards.
    EXPECT_TRUE(manager->GetCurrentDevice()->matches(L"SVG"));
    EXPECT_TRUE(CKvPlotSettingsBase::allPaperNames(L"Unknown").empty());
}

TEST_F(ValidatorExtensionTest, StyleCatalogueFollowsTheDrawingsPlotStyleMode)
{
    // One name has no ending at all and must appear in neither mode.
    for (const char* file : {"a.ctb", "B.CTB", "c.stb", "plain"})
        addStyleFile(file);
    const CKvString none(L"None");
    OdDbPlotSettingsPtr settings = OdDbPlotSettings::createObject();
    CKvPlotSettingsInternal page(*settings);
    // Without a drawing the catalogue offers the named tables (.stb). A new drawing switches it to
    // the colour-dependent ones (.ctb), and clearing PSTYLEMODE switches it back. None leads the
    // list each time.
    EXPECT_EQ(page.allStyleNames(), (std::vector<CKvString>{none, L"c.stb"})); // no drawing

    OdDbDatabasePtr db = OdDbDatabase::createObject();
    page.setDatabase(db);
    EXPECT_EQ(page.allStyleNames(), (std::vector<CKvString>{none, L"a.ctb", L"B.CTB"}));
    db->setPSTYLEMODE(false); // named style tables
    EXPECT_EQ(page.allStyleNames(), (std::vector<CKvString>{none, L"c.stb"}));
    // db was declared after page and is therefore destroyed first, so the page is detached from
    // the drawing while that still exists.
    page.setDatabase(nullptr);
}

TEST_F(ValidatorExtensionTest, ViewCatalogueListsTheDrawingsNamedViews)
{
    OdDbDatabasePtr db = OdDbDatabase::createObject();
    {
        // The inner scope ends the write access to the view table before the catalogue reads it.
        OdDbViewTablePtr table = db->getViewTableId().safeOpenObject(OdDb::kForWrite);
        for (const wchar_t* name : {L"Front", L"Sheet detail", L"Top"})
        {
            OdDbViewTableRecordPtr view = OdDbViewTableRecord::createObject();
            view->setName(name);
            // The flag decides which catalogue a view belongs to: the model page lists Front and
            // Top, the paper page only Sheet detail.
            view->setIsPaperspaceView(OdString(name) == OdString(L"Sheet detail"));
            table->add(view);
        }
    }
    OdDbPlotSettingsPtr settings = OdDbPlotSettings::createObject();
    CKvPlotSettingsInternal page(*settings);
    // Without a drawing the view list is really empty; unlike the style list it has no None entry.
    EXPECT_TRUE(page.allViewNames().empty());
    page.setDatabase(db);
    page.setModel(true);
    EXPECT_EQ(page.allViewNames(), (std::vector<CKvString>{L"Front", L"Top"}));
    page.setModel(false);
    EXPECT_EQ(page.allViewNames(), (std::vector<CKvString>{L"Sheet detail"}));
    page.setDatabase(nullptr);
}
} // namespace
