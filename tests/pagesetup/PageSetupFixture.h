#ifndef KV_TESTS_PAGE_SETUP_FIXTURE_H
#define KV_TESTS_PAGE_SETUP_FIXTURE_H

// Page setups with devices behind them: a configuration manager over one scripted platform
// printer and the built-in devices, the validator extension that lists their papers, and the
// shared host validator. ConfigFolderTest adds an empty print-configuration folder and the
// page-setup manager over it.

#include "KvDbPlotSettingsValidatorPEImpl.h"
#include "KvPlPlotConfigMgrImp.h"
#include "KvPlotSettingsManagerImpl.h"

#include "../common/DrawingFixture.h"
#include "KvKernelTestSupport.h"
#include "KvPrinterTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace KvPageSetupTest
{
class DeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KvKernelTest::resetHost();
        KvPrinterTest::resetPrinters();
        KvPrinterTest::setPrinters({{"Printer A", "printer_a"}});
        configManager.reset(new CKvPlPlotConfigManagerImp);
        configManager->init();
        SetPlotConfigManager(configManager.get());
        CKvDbPlotSettingsValidatorPEImpl::install();
        validator = KvTest::installSharedValidator();
    }

    void TearDown() override
    {
        CKvDbPlotSettingsValidatorPEImpl::uninstall();
        SetPlotConfigManager(nullptr);
        configManager.reset();
        KvPrinterTest::resetPrinters();
        KvKernelTest::resetHost();
    }

    // The names of the validator's operations called since the last clear, in order.
    std::vector<std::string> calledOps()
    {
        std::vector<std::string> ops;
        for (const OdTestSupport::ValidatorCall& call : OdTestSupport::validatorCalls(validator))
            ops.push_back(call.op);
        return ops;
    }

    std::unique_ptr<CKvPlPlotConfigManagerImp> configManager;
    OdDbPlotSettingsValidator* validator = nullptr;
};

class ConfigFolderTest : public DeviceTest
{
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        KvKernelTest::setFolder(KvKernelTest::Folder::PrintConfig, dir.path());
    }

    void TearDown() override
    {
        stopManager();
        DeviceTest::TearDown();
    }

    // A new page-setup manager over the folder, installed as module start-up does.
    CKvPlotSettingsManagerImpl* startManager()
    {
        manager.reset(new CKvPlotSettingsManagerImpl);
        CKvPlotSettingsManager::SetManager(manager.get());
        return manager.get();
    }

    // Deleted while installed, as module shut-down does: the list writes itself back.
    void stopManager()
    {
        manager.reset();
        CKvPlotSettingsManager::SetManager(nullptr);
    }

    CKvPlotSettingsManagerImpl* restartManager()
    {
        stopManager();
        return startManager();
    }

    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
    static QString fixture(const QString& name) { return QDir(QStringLiteral(KV_FIXTURES)).filePath(name); }

    void writeFile(const QString& name, const QByteArray& text)
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QByteArray readFile(const QString& name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void copyFixture(const QString& name) { ASSERT_TRUE(QFile::copy(fixture(name), path(name))); }

    // Whether Debian's xmllint finds the file well-formed.
    static bool wellFormed(const QString& file)
    {
        const std::string command = "xmllint --noout '" + file.toStdString() + "'";
        return std::system(command.c_str()) == 0;
    }

    // What xmllint answers for string(expression) on the file.
    static std::string xpath(const QString& file, const std::string& expression)
    {
        const std::string command =
            "xmllint --xpath 'string(" + expression + ")' '" + file.toStdString() + "'";
        std::string out;
        if (FILE* pipe = popen(command.c_str(), "r"))
        {
            char buffer[256];
            while (fgets(buffer, sizeof buffer, pipe))
                out += buffer;
            pclose(pipe);
        }
        while (!out.empty() && out.back() == '\n')
            out.pop_back();
        return out;
    }

    static std::vector<CKvString> messageTexts()
    {
        std::vector<CKvString> texts;
        for (const KvKernelTest::MessageRecord& message : KvKernelTest::messages())
            texts.push_back(message.text);
        return texts;
    }

    // The host's log lines of that function.
    static std::vector<CKvString> logTexts(const wchar_t* function)
    {
        std::vector<CKvString> texts;
        for (const KvKernelTest::LogLine& line : KvKernelTest::logLines())
        {
            if (line.function == CKvString(function))
                texts.push_back(line.text);
        }
        return texts;
    }

    QTemporaryDir dir;
    std::unique_ptr<CKvPlotSettingsManagerImpl> manager;
};
} // namespace KvPageSetupTest

#endif
