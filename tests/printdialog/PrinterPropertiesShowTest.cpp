// A system printer's custom-properties dialog object runs the printer-properties dialog
// modally and answers how it ended.
#include "KvCUPSSupport.h"
#include "KvCUPSTool.h"
#include "KvDlgPrinterProperties.h"
#include "KvPPDOptionsModel.h"
#include "KvPlCustomProperties.h"
#include "KvPlCustomPropertiesDialogSystem.h"
#include "KvSystemPrinter.h"

#include "../common/CupsTestServer.h"
#include "../common/DrawingFixture.h"

#include "DbPlotSettingsImpl.h"
#include "KvDialogTestSupport.h"
#include "KvKernelTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QTreeView>

#include <cups/ppd.h>

namespace
{
// The user of the next modal run accepts or rejects the dialog.
void endNextDialog(bool accept)
{
    // Must be called before Show(), which does not return until the dialog has ended. The flag is
    // captured by value because the script outlives this call.
    KvDialogTest::pushScript(
        [accept](QDialog& dialog)
        {
            EXPECT_NE(dialog.findChild<QTreeView*>(QStringLiteral("treeView")), nullptr);
            if (accept)
                dialog.accept();
            else
                dialog.reject();
        });
}
} // namespace

// Show() has its own codes: a cancel gives 2, whereas QDialog::Rejected is 0. One dialog object is
// shown twice, so it has to be reusable after it has ended.
TEST(PrinterPropertiesShowTest, AcceptedAnswersOneCancelledTwo)
{
    KV_REQUIRE_CUPS_TEST_SERVER();
    KvKernelTest::resetHost();
    CKvSystemPrinter printer(CKvString("KV Test Fixture"), kKvSystemPrinter, false,
                             CKvPlotterBase::PCXImportStatus::kPlatformList);
    CKvPlCustomPropertiesDialog* dialog = printer.GetCustomPropertiesDialog();
    ASSERT_NE(dynamic_cast<CKvPlCustomPropertiesDialogSystem*>(dialog), nullptr);
    endNextDialog(true);
    EXPECT_EQ(dialog->Show(nullptr), 1);
    endNextDialog(false);
    EXPECT_EQ(dialog->Show(nullptr), 2);
}

TEST(PrinterPropertiesShowTest, ThePaperChosenInTheDialogBecomesThePageSetupsPaper)
{
    KV_REQUIRE_CUPS_TEST_SERVER();
    KvKernelTest::resetHost();
    KvTest::installSharedValidator();
    CKvSystemPrinter printer(CKvString("KV Test Fixture"), kKvSystemPrinter, false,
                             CKvPlotterBase::PCXImportStatus::kPlatformList);
    OdDbPlotSettingsPtr pageSetup = OdDbPlotSettings::createObject();
    // The names are written straight into the implementation's fields, so no validator call stands
    // between the test and the values it wants.
    OdDbPlotSettingsImpl::getImpl(pageSetup.get())->m_plotCfgName = L"KV Test Fixture";
    OdDbPlotSettingsImpl::getImpl(pageSetup.get())->m_canonicalMediaName = L"na_letter_8.5x11in";
    // Has to come before Show(), so that the dialog opens with this page setup's paper.
    printer.GetCustomProperties()->setPlotSettings(pageSetup.get());

    // The user sees the page setup's US Letter and picks A4 (the fixture's first paper).
    QString shown;
    KvDialogTest::pushScript(
        [&shown](QDialog& dialog)
        {
            // The script receives a plain QDialog. The cast holds because the properties dialog is
            // the one that Show() runs here.
            CKvDlgPrinterProperties& properties = static_cast<CKvDlgPrinterProperties&>(dialog);
            KvCups::QPPDOptionsModel* model = properties.optionsModel();
            ASSERT_NE(model, nullptr);
            const QModelIndex general = model->index(0, 0);
            for (int row = 0; row < model->rowCount(general); ++row)
            {
                const QModelIndex option = model->index(row, 0, general);
                if (model->data(option).toString() != QStringLiteral("Media Size"))
                    continue;
                // Read before the edit below, so it keeps the paper that came from the page setup.
                shown = model->data(model->index(row, 1, general)).toString();
                // Plays the part of the tree's editor. Its entries stand in the order of the PPD's
                // choices, and index 0 is A4.
                QComboBox combo;
                combo.addItems({QStringLiteral("A4"), QStringLiteral("US Letter")});
                combo.setCurrentIndex(0);
                KvCups::setModelDataHelper(&combo, static_cast<KvCups::QOptionTreeItem*>(option.internalPointer()),
                                           model);
            }
            dialog.accept();
        });
    EXPECT_EQ(printer.GetCustomPropertiesDialog()->Show(nullptr), 1);
    EXPECT_EQ(shown, QStringLiteral("US Letter"));
    // The page setup gets the canonical media name, not the text "A4" picked in the tree.
    EXPECT_EQ(CKvString(printer.GetCustomProperties()->getPlotSettings()->getCanonicalMediaName()),
              CKvString("iso_a4_210x297mm"));

    // No saved options again for the other tests.
    KvCups::QCUPSSupport cups;
    // Opens the queue on this connection, which is needed before currentPPD() is read. Options
    // saved by accept() outlast the dialog.
    ASSERT_NE(CKvDlgPrinterProperties::getCupsPrinter(CKvString(KvCupsTestServer::fixtureQueue()), cups), nullptr);
    QList<const ppd_option_s*> all;
    PPD_PARSING::parsePPD(cups.currentPPD(), all);
    // The empty second list means that no option keeps a value different from the default.
    cups.saveOptions(all, {});
}
