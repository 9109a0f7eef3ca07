// A system printer's custom-properties dialog object runs the printer-properties dialog
// modally and answers how it ended.
#include "KvDlgPrinterProperties.h"
#include "KvPlCustomPropertiesDialogSystem.h"
#include "KvSystemPrinter.h"

#include "../common/CupsTestServer.h"

#include "KvDialogTestSupport.h"
#include "KvKernelTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTreeView>

namespace
{
// The user of the next modal run accepts or rejects the dialog.
void endNextDialog(bool accept)
{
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
