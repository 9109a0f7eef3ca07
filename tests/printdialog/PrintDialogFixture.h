#ifndef KV_TESTS_PRINT_DIALOG_FIXTURE_H
#define KV_TESTS_PRINT_DIALOG_FIXTURE_H

// The print dialog's model with devices behind it, and a trace of the signals it sends: every
// signal of the model, in the order sent, as "name(arguments)".

#include "KvDbPlotSettingsValidatorPEImpl.h"
#include "KvPlPlotConfigImp.h"
#include "KvPlPlotConfigMgrImp.h"
#include "KvPlotterBase.h"
#include "KvPlotterPCX.h"
#include "KvQtPrintSettings.h"

#include "../common/DrawingFixture.h"
#include "KvDialogTestSupport.h"
#include "KvKernelTestSupport.h"
#include "KvPrinterTestSupport.h"

#include <QDialog>
#include <QDir>
#include <QMetaMethod>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace KvPrintDialogTest
{
inline std::string number(double value)
{
    return QString::number(value, 'g', 10).toStdString();
}

// Records the signals of one object by connecting each of them to a method index of its own,
// as QSignalSpy does, so that one list keeps the order across all signals.
class SignalTrace : public QObject
{
public:
    explicit SignalTrace(QObject* source)
    {
        const QMetaObject* meta = source->metaObject();
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i)
        {
            const QMetaMethod method = meta->method(i);
            if (method.methodType() != QMetaMethod::Signal)
                continue;
            const int slot = QObject::staticMetaObject.methodCount() + static_cast<int>(m_signals.size());
            m_signals.push_back(method);
            QMetaObject::connect(source, i, this, slot, Qt::DirectConnection);
        }
    }

    int qt_metacall(QMetaObject::Call call, int id, void** args) override
    {
        id = QObject::qt_metacall(call, id, args);
        if (id < 0 || call != QMetaObject::InvokeMetaMethod)
            return id;
        if (id < static_cast<int>(m_signals.size()))
            record(m_signals[id], args);
        return -1;
    }

    // The signals since the last take, oldest first.
    std::vector<std::string> take()
    {
        std::vector<std::string> out;
        out.swap(m_trace);
        return out;
    }

    // The signal names only.
    std::vector<std::string> takeNames()
    {
        std::vector<std::string> names;
        for (const std::string& entry : take())
            names.push_back(entry.substr(0, entry.find('(')));
        return names;
    }

private:
    static std::string text(const QByteArray& type, void* value)
    {
        if (type == "bool")
            return *static_cast<bool*>(value) ? "true" : "false";
        if (type == "int")
            return std::to_string(*static_cast<int*>(value));
        if (type == "double")
            return number(*static_cast<double*>(value));
        if (type == "QString")
            return "\"" + static_cast<QString*>(value)->toStdString() + "\"";
        if (type == "QStringList")
            return "[" + static_cast<QStringList*>(value)->join(QStringLiteral(", ")).toStdString() + "]";
        if (type == "CKvPlotSettingsBase::Values")
            return "0x" +
                   QString::number(*static_cast<CKvPlotSettingsBase::Values*>(value), 16).toStdString();
        if (type == "CKvPlotSettingsBase::Offset" || type == "OdGePoint2d")
        {
            const double* xy = static_cast<double*>(value);
            return "(" + number(xy[0]) + ", " + number(xy[1]) + ")";
        }
        if (type == "CKvPlotSettingsBase::Window")
        {
            const CKvPlotSettingsBase::Window* w = static_cast<CKvPlotSettingsBase::Window*>(value);
            return "(" + number(w->x1) + ", " + number(w->y1) + ", " + number(w->x2) + ", " + number(w->y2) +
                   ")";
        }
        if (type == "CKvQtPrintSettings::Common")
        {
            const CKvQtPrintSettings::Common* c = static_cast<CKvQtPrintSettings::Common*>(value);
            return "{" + std::to_string(c->flags) + (c->update ? " u" : " -") + (c->validate ? "v" : "-") +
                   " \"" + c->printer.toStdString() + "\" \"" + c->paper.toStdString() + "\" " +
                   std::to_string(c->depth) + "}";
        }
        if (type.startsWith("OdDbPlotSettings::")) // the page-setup enumerations
            return std::to_string(*static_cast<int*>(value));
        return "?" + type.toStdString();
    }

    void record(const QMetaMethod& method, void** args)
    {
        std::string entry = method.name().toStdString() + "(";
        const QList<QByteArray> types = method.parameterTypes();
        for (int i = 0; i < types.size(); ++i)
            entry += (i ? ", " : "") + text(types[i], args[i + 1]);
        m_trace.push_back(entry + ")");
    }

    std::vector<QMetaMethod> m_signals;
    std::vector<std::string> m_trace;
};

// The host's validator as the print dialog meets it: selecting a media also gives the page
// setup that media's size and margins (in millimetres), as the drawing SDK's validator does.
// Every test of this program installs this one validator (page setups keep the first they
// find for the life of the library).
class MediaSizeValidator : public OdDbPlotSettingsValidator2
{
public:
    static OdDbPlotSettingsValidator* instance()
    {
        static OdDbPlotSettingsValidator2Ptr validator(new OdRxObjectImpl<MediaSizeValidator>,
                                                       kOdRxObjAttach);
        return validator.get();
    }

    OdResult setCanonicalMediaName(OdDbPlotSettings* settings, const OdString& media) override
    {
        const OdResult result = OdDbPlotSettingsValidator2::setCanonicalMediaName(settings, media);
        if (result == eOk)
            takeSize(settings);
        return result;
    }

    // While set, setPlotCentered throws an error that is none of the drawing SDK's, as a
    // failing host would; off by default.
    static bool& failWithForeignError()
    {
        static bool on = false;
        return on;
    }

    OdResult setPlotCentered(OdDbPlotSettings* settings, bool centered) override
    {
        if (failWithForeignError())
            throw std::runtime_error("the host failed");
        return OdDbPlotSettingsValidator2::setPlotCentered(settings, centered);
    }

    OdResult setClosestMediaName(OdDbPlotSettings* settings, double width, double height,
                                 OdDbPlotSettings::PlotPaperUnits units, bool printable) override
    {
        const OdResult result =
            OdDbPlotSettingsValidator2::setClosestMediaName(settings, width, height, units, printable);
        if (result == eOk)
            takeSize(settings);
        return result;
    }

private:
    void takeSize(OdDbPlotSettings* settings)
    {
        if (!g_pValidator)
            return;
        OdGePoint2d size;
        OdDbPlotSettingsValidator2PE::Margins margins{0, 0, 0, 0};
        OdDbPlotSettings::PlotPaperUnits units = OdDbPlotSettings::kMillimeters;
        if (g_pValidator->getMediaBounds(settings->getPlotCfgName(), settings->getCanonicalMediaName(),
                                         OdDbPlotSettings::k0degrees, size, margins, units) != eOk ||
            size.x <= 0.0 || size.y <= 0.0)
            return;
        const double mm = units == OdDbPlotSettings::kInches ? 25.4 : 1.0;
        OdDbPlotSettingsValidator2::setPlotPaperSize(settings, size.x * mm, size.y * mm);
        OdDbPlotSettingsValidator2::setPlotPaperMargins(settings, margins.left * mm, margins.top * mm,
                                                        margins.right * mm, margins.bottom * mm);
    }
};

// Where the tests leave screenshots of the dialogs for a person to look at.
inline QString saveScreenshot(QWidget& widget, const QString& name)
{
    QDir().mkpath(QStringLiteral(KV_ARTIFACTS));
    const QString path = QDir(QStringLiteral(KV_ARTIFACTS)).filePath(name + QStringLiteral(".png"));
    widget.grab().save(path, "PNG");
    return path;
}

// A configuration manager over one platform printer, the built-in devices and the scripted
// device files, the validator extension that lists their papers, and the shared validator.
// The SVG device offers two papers: "Alpha paper" (A4 size) and "Poster" (500 x 700 mm).
class ModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KvKernelTest::resetHost();
        KvDialogTest::reset();
        KvPrinterTest::resetPrinters();
        KvPrinterTest::setPrinters({{"Printer A", "printer_a"}});
        configManager.reset(new CKvPlPlotConfigManagerImp);
        configManager->init();
        SetPlotConfigManager(configManager.get());
        CKvDbPlotSettingsValidatorPEImpl::install();
        validator = MediaSizeValidator::instance();
        KvKernelTest::setPlotSettingsValidator(validator);
        OdTestSupport::clearValidatorCalls(validator);
        OdTestSupport::clearRefusals(validator);
        const MediaInfoBase table[] = {
            {"Alpha paper", L"Alpha", 210, 297, 1, {5, 6, 7, 8}} /* left, bottom, right, top */,
            {"Poster", L"Poster", 500, 700, 1, {0, 0, 0, 0}}};
        config(L"SVG")->SetMedias(table, 2, nullptr);
        config(L"SVG")->setCurrentMedia(CKvString());
    }

    void TearDown() override
    {
        model.reset();
        other.reset();
        OdTestSupport::clearRefusals(validator);
        CKvDbPlotSettingsValidatorPEImpl::uninstall();
        SetPlotConfigManager(nullptr);
        configManager.reset();
        KvPrinterTest::resetPrinters();
        KvDialogTest::reset();
        KvKernelTest::resetHost();
    }

    CKvPlPlotConfigImp* config(const CKvString& device) { return configManager->getConfig(device)->impl(); }

    // A model on the device with that paper, and a trace of its signals from then on.
    CKvQtPrintSettings& makeModel(const CKvString& device = L"SVG", const CKvString& paper = L"Alpha")
    {
        model.reset(new CKvQtPrintSettings);
        EXPECT_TRUE(model->setSystemPrinterName(device));
        if (!paper.isEmpty())
        {
            EXPECT_TRUE(model->setSystemPaperName(paper));
        }
        trace.reset(new SignalTrace(model.get()));
        return *model;
    }

    std::vector<std::string> messages()
    {
        std::vector<std::string> texts;
        for (const std::string& entry : trace->take())
            if (entry.rfind("validationError(", 0) == 0)
                texts.push_back(entry.substr(17, entry.size() - 19));
        return texts;
    }

    std::unique_ptr<CKvPlPlotConfigManagerImp> configManager;
    OdDbPlotSettingsValidator* validator = nullptr;
    std::unique_ptr<CKvQtPrintSettings> model;
    std::unique_ptr<CKvQtPrintSettings> other;
    std::unique_ptr<SignalTrace> trace;
};
} // namespace KvPrintDialogTest

#endif
