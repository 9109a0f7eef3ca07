/*
 * Tests the dialog that replaces the missing system printer of a device file with one the platform
 * has. A creation hook supplies a single file device, office.pcx, with a missing driver, and the
 * print configuration folder points to a temporary folder where a rewritten file shows up. Scripts
 * queued before exec() play the user; the tests then compare the dialog's result, the device in
 * memory, the manager's missing-driver state and the file on disk. The last test reaches the same
 * dialog through the print settings model, which falls back to the None device on a cancel.
 */
#include "PrintDialogFixture.h"

#include "KvSystemPrinter.h"
#include "KvWidgetPrinterDriverSubstitution.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdlib>

namespace
{
using Common = CKvQtPrintSettings::Common;

// The device folder holds one device file, office.pcx, whose printer "Lost Printer" the
// platform does not have.
std::list<CKvPlotterBase*> lostPrinterFile(const CKvString&)
{
    // A new object is built on each call, so refreshing the file devices brings back the missing
    // driver even after a test has substituted it.
    CKvSystemPrinter* device = new CKvSystemPrinter(L"Lost Printer", kKvSystemPrinter, false,
                                                    CKvPlotterBase::PCXImportStatus::kDeviceFile);
    // The unique name is the key the tests look the device up by. The device name, Lost Printer,
    // is the driver that a substitution changes.
    device->GetInfo()->setUniqueName(L"office.pcx");
    device->pcxImportStatus().addError(CKvPlotterBase::PCXImportStatus::Error::kDriverMissing,
                                       L"The driver Lost Printer is missing.");
    return {device};
}

class DriverSubstitutionTest : public KvPrintDialogTest::ModelTest
{
protected:
    void SetUp() override
    {
        // Installed before the base set-up, so that a device list built there can already contain
        // office.pcx.
        CKvPlotterPCX::setCreatePlottersFunction(&lostPrinterFile);
        ModelTest::SetUp();
        // A fatal failure in SetUp() makes googletest skip the test body, so no test runs without
        // a usable folder.
        ASSERT_TRUE(folder.isValid());
        KvKernelTest::setFolder(KvKernelTest::Folder::PrintConfig, folder.path());
    }

    void TearDown() override
    {
        // The reverse of SetUp(): the base fixture goes while the hook is still installed, then
        // the hook is cleared, because it is static and would otherwise reach other tests.
        ModelTest::TearDown();
        CKvPlotterPCX::setCreatePlottersFunction(nullptr);
    }

    // Looked up anew on each call, so that no test keeps a pointer across a refresh or a
    // substitution. The key stays valid when the driver changes.
    CKvPlotterBase* office() { return configManager->GetPlotDevice(L"office.pcx"); }
    // The fixture does not create this file, so its existence shows that a dialog wrote it.
    QString written() const { return folder.filePath(QStringLiteral("office.pcx")); }

    static QListWidget* list(QDialog& dialog)
    {
        return dialog.findChild<QListWidget*>(QStringLiteral("list_available_drivers"));
    }

    // Plays the user: picks the entry of that text (none for an empty text), then OK.
    static void choose(const QString& entry, bool doubleClick = false)
    {
        // The arguments are captured by copy: the script runs inside a later exec(), after
        // choose() has returned.
        KvDialogTest::pushScript(
            [entry, doubleClick](QDialog& dialog)
            {
                QListWidget* drivers = list(dialog);
                const QList<QListWidgetItem*> found = drivers->findItems(entry, Qt::MatchExactly);
                // A text that is not in the list clears the current row, so a misspelt entry acts
                // like no choice.
                if (found.isEmpty())
                    drivers->setCurrentRow(-1);
                else
                    drivers->setCurrentItem(found.first());
                // The signal is emitted directly and OK is not pressed, so the dialog has to
                // accept on the double click by itself.
                if (doubleClick && !found.isEmpty())
                    emit drivers->itemDoubleClicked(found.first());
                else
                    dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))
                        ->button(QDialogButtonBox::Ok)
                        ->click();
            });
    }

    QTemporaryDir folder;
};

TEST_F(DriverSubstitutionTest, TheDialogNamesTheMissingDriverItsFileAndTheSystemPrinters)
{
    ASSERT_NE(office(), nullptr);
    ASSERT_TRUE(configManager->driverIsMissing(L"office.pcx"));
    CKvWidgetPrinterDriverSubstitution dialog(QStringLiteral("office.pcx"));
    EXPECT_EQ(dialog.objectName(), QStringLiteral("CKvWidgetPrinterDriverSubstitution"));
    EXPECT_EQ(dialog.size(), QSize(478, 329));
    EXPECT_EQ(dialog.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("office.pcx: Driver Not Found"));
    EXPECT_EQ(dialog.GetHelpId(), 0);

    const std::pair<const char*, const char*> labels[] = {
        {"label_driver_not_found", "Could not find the driver specified in the PCX file."},
        {"label_driver_needed", "Driver needed:"},
        {"lb_needed_driver_name", "Lost Printer"},
        {"label_subsititute_with", "Substitute with:"},
        {"label_update_file", "Update and save to:"},
        {"lb_pcx_filename", "office.pcx"},
    };
    for (const auto& label : labels)
    {
        QLabel* widget = dialog.findChild<QLabel*>(QString::fromLatin1(label.first));
        ASSERT_NE(widget, nullptr) << label.first;
        EXPECT_EQ(widget->text(), QString::fromLatin1(label.second));
    }
    QListWidget* drivers = list(dialog);
    ASSERT_NE(drivers, nullptr);
    // As the list's buddy, the label passes its keyboard shortcut and focus on to it.
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("label_subsititute_with"))->buddy(), drivers);
    EXPECT_EQ(drivers->editTriggers(), QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    // "None" comes first, then the one printer the platform has. The missing Lost Printer is not
    // offered.
    ASSERT_EQ(drivers->count(), 2);
    EXPECT_EQ(drivers->item(0)->text(), QStringLiteral("None"));
    EXPECT_EQ(drivers->item(1)->text(), QStringLiteral("Printer A"));
    auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(buttons->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);

    drivers->setCurrentRow(1);
    dialog.show();
    const QString shot = KvPrintDialogTest::saveScreenshot(dialog, QStringLiteral("driver-substitution"));
    // Loading the picture back also catches a file that was saved but is unreadable, as QImage is
    // null then.
    EXPECT_FALSE(QImage(shot).isNull());
}

TEST_F(DriverSubstitutionTest, OkWithASystemPrinterRewritesTheDeviceFileInThePrintConfigurationFolder)
{
    // The first pass confirms with OK, the second with a double click; both must give the same
    // result.
    for (bool doubleClick : {false, true})
    {
        SCOPED_TRACE(doubleClick);
        // Undoes the previous pass: the file is deleted and the refresh builds the device with its
        // missing driver again. In the first pass there is no file, and remove() just returns
        // false.
        QFile::remove(written());
        configManager->refreshList(CKvPlPlotConfigManager::kRefreshFileDevices);
        ASSERT_TRUE(configManager->driverIsMissing(L"office.pcx"));
        choose(QStringLiteral("Printer A"), doubleClick);
        CKvWidgetPrinterDriverSubstitution dialog(QStringLiteral("office.pcx"));
        EXPECT_EQ(dialog.exec(), 1);
        // Only the driver is replaced. The unique name, and with it the file's name, stays the
        // same, so the device is still found under its old key.
        EXPECT_EQ(office()->GetInfo()->deviceName(), CKvString(L"Printer A"));
        EXPECT_EQ(office()->GetInfo()->uniqueName(), CKvString(L"office.pcx"));
        EXPECT_FALSE(configManager->driverIsMissing(L"office.pcx"));

        // The file, read back by xmllint and by the library, names the new driver.
        ASSERT_TRUE(QFile::exists(written()));
        // The single quotes keep a path with spaces together. xmllint must be installed, since the
        // shell's error code for an unknown command would fail the check as well.
        const std::string check = "xmllint --noout '" + written().toStdString() + "'";
        EXPECT_EQ(std::system(check.c_str()), 0);
        // Built from the file alone and not taken from the manager, so it shows what was really
        // written and not the state in memory.
        std::unique_ptr<CKvPlotterBase> back(CKvPlotterPCX::CreatePlotter(CKvString(written()), CKvString()));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->GetInfo()->deviceName(), CKvString(L"Printer A"));
        EXPECT_TRUE(KvKernelTest::messages().empty());
    }
}

TEST_F(DriverSubstitutionTest, WithoutAUsableChoiceTheDialogIsRejectedAndWritesNothing)
{
    struct Row
    {
        QString device, entry;
    };
    const Row rows[] = {
        {QStringLiteral("office.pcx"), QString()},                       // nothing chosen
        {QStringLiteral("office.pcx"), QStringLiteral("None")},          // no system printer
        {QStringLiteral("No such device"), QStringLiteral("Printer A")}, // nothing to change
    };
    // The rows can share one fixture because none of them may change anything; the checks at the
    // end of each pass confirm the starting state for the next.
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.device.toStdString() + " / " + row.entry.toStdString());
        choose(row.entry);
        CKvWidgetPrinterDriverSubstitution dialog(row.device);
        EXPECT_EQ(dialog.exec(), 0);
        EXPECT_FALSE(QFile::exists(written()));
        // Checked for the unknown device too: choosing Printer A there must not fall on
        // office.pcx.
        EXPECT_EQ(office()->GetInfo()->deviceName(), CKvString(L"Lost Printer"));
        EXPECT_TRUE(configManager->driverIsMissing(L"office.pcx"));
    }
    // An unknown device keeps the placeholders.
    CKvWidgetPrinterDriverSubstitution unknown(QStringLiteral("No such device"));
    // With no device to name, the %1 of the title pattern stays unfilled and the file label keeps
    // its design-time text.
    EXPECT_EQ(unknown.windowTitle(), QStringLiteral("%1: Driver Not Found"));
    EXPECT_EQ(unknown.findChild<QLabel*>(QStringLiteral("lb_pcx_filename"))->text(),
              QStringLiteral("FILENAME"));
}

TEST_F(DriverSubstitutionTest, AFileThatCannotBeWrittenKeepsTheOldDriverAndSaysWhy)
{
    // This subfolder is never created, so opening a file in it for writing fails.
    const QString missing = folder.filePath(QStringLiteral("gone"));
    KvKernelTest::setFolder(KvKernelTest::Folder::PrintConfig, missing);
    choose(QStringLiteral("Printer A"));
    CKvWidgetPrinterDriverSubstitution dialog(QStringLiteral("office.pcx"));
    EXPECT_EQ(dialog.exec(), 0);
    // The device in memory must still agree with the file: when the write fails, the new driver is
    // not kept there either.
    EXPECT_EQ(office()->GetInfo()->deviceName(), CKvString(L"Lost Printer"));
    EXPECT_TRUE(configManager->driverIsMissing(L"office.pcx"));

    const std::vector<KvKernelTest::MessageRecord> shown = KvKernelTest::messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, CKvString(L"critical"));
    EXPECT_EQ(shown[0].text.toQString(),
              QStringLiteral("The file '%1/office.pcx' could not be written. The driver of "
                             "'office.pcx' has not been changed.")
                  .arg(missing));
}

TEST_F(DriverSubstitutionTest, TheModelRunsTheDialogForADeviceWhoseDriverIsMissing)
{
    CKvQtPrintSettings& m = makeModel();

    // Cancelled: the device cannot be used, and the "None" device is proposed.
    KvDialogTest::pushScript([](QDialog& dialog) { dialog.reject(); });
    // The record is built by a lambda called on the spot. Its flags name the printer alone, as the
    // one field this change is about.
    m.validateCommon(
        []
        {
            Common record;
            record.flags = Common::kPrinter;
            record.printer = QStringLiteral("office.pcx");
            return record;
        }());
    ASSERT_EQ(KvDialogTest::runs().size(), 1u);
    EXPECT_EQ(KvDialogTest::runs()[0].objectName, QStringLiteral("CKvWidgetPrinterDriverSubstitution"));
    // The refused device does not replace the current one, which is still SVG.
    EXPECT_EQ(m.systemPrinterName(), CKvString(L"SVG"));
    std::vector<std::string> sent = trace->take();
    // Guards the index size() - 2 below, which would wrap around with fewer than two entries.
    ASSERT_GE(sent.size(), 2u);
    // The order counts: the error is reported first, and the update that proposes the None device
    // is the last signal.
    EXPECT_EQ(
        sent[sent.size() - 2],
        "validationError(\"The plotter 'office.pcx' cannot be used for one of these reasons: the driver "
        "cannot "
        "be found, the device cannot be found, or the driver has a problem. The 'None' plot device has been "
        "substituted.\")");
    EXPECT_EQ(sent.back(), "updateGuiCommon({1 uv \"" +
                               CKvPlotSettingsBase::shownNoneDevice().toQString().toStdString() +
                               "\" \"\" 0})");

    // A driver chosen: the device is taken.
    KvDialogTest::reset();
    choose(QStringLiteral("Printer A"));
    Common record;
    record.flags = Common::kPrinter | Common::kPaper;
    record.printer = QStringLiteral("office.pcx");
    m.validateCommon(record);
    // The dialog opens again: the earlier cancel is not remembered, and the driver is still
    // missing.
    EXPECT_EQ(KvDialogTest::runs().size(), 1u);
    // The model names the device by its unique name and not by the substituted driver, Printer A.
    EXPECT_EQ(m.systemPrinterName(), CKvString(L"office.pcx"));
    EXPECT_TRUE(messages().empty());
}
} // namespace
