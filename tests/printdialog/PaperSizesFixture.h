#ifndef KV_TESTS_PAPER_SIZES_FIXTURE_H
#define KV_TESTS_PAPER_SIZES_FIXTURE_H

// The paper-size editor on the devices of the print dialog's fixture, a driver that answers
// the editor's modal question boxes, and helpers that edit its fields the way a user does.

#include "PrintDialogFixture.h"

#include "KvPlCustomProperties.h"
#include "KvWidgetPaperSizes.h"
#include "ui_KvWidgetPaperSizes.h"

#include "DbPlotSettingsImpl.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <deque>

namespace KvPrintDialogTest
{
inline MediaEntry paper(const wchar_t* canonical, const wchar_t* local, double width, double height,
                        int units, OdDbPlotSettingsValidator2PE::Margins margins, bool custom,
                        bool show = true)
{
    MediaInfo info;
    info.localName = local;
    info.size.set(width, height);
    info.margins = margins;
    info.units = units;
    info.filled = true;
    info.custom = custom;
    info.show = show;
    return MediaEntry(canonical, info);
}

inline MediaList papers(std::initializer_list<MediaEntry> entries)
{
    MediaList list;
    for (const MediaEntry& entry : entries)
        list.append(entry);
    return list;
}

// Answers the modal message boxes that appear while it lives: each box is recorded and
// answered with the next queued button text ("Escape" presses the Escape key). A box without
// a queued answer is closed with Escape and recorded as unexpected, so that no test waits on a
// box nobody answers.
class PromptDriver : public QObject
{
public:
    struct Box
    {
        std::string title, text;
        bool expected = true;
    };

    PromptDriver()
    {
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, &PromptDriver::poll);
        m_timer.start();
    }

    void answer(const QString& button) { m_answers.push_back(button); }
    std::vector<Box> boxes() const { return m_boxes; }

private:
    void poll()
    {
        QMessageBox* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || box == m_answered)
            return;
        m_answered = box;
        Box record{box->windowTitle().toStdString(), box->text().toStdString(), !m_answers.empty()};
        m_boxes.push_back(record);
        const QString answer = m_answers.empty() ? QStringLiteral("Escape") : m_answers.front();
        if (!m_answers.empty())
            m_answers.pop_front();
        if (answer == QLatin1String("Escape"))
        {
            QTest::keyClick(box, Qt::Key_Escape);
            return;
        }
        for (QAbstractButton* button : box->buttons())
            if (button->text() == answer)
            {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        box->reject();
    }

    QTimer m_timer;
    std::deque<QString> m_answers;
    std::vector<Box> m_boxes;
    QMessageBox* m_answered = nullptr;
};

class PaperSizesTest : public ModelTest
{
public: // the helpers are also used by the cases of table-driven tests
    void TearDown() override
    {
        editor.reset();
        ModelTest::TearDown();
    }

    CKvPlotterBase* device(const CKvString& name) { return configManager->GetPlotDevice(name); }

    // The editor on that device, shown, in that mode.
    CKvWidgetPaperSizes& makeEditor(const CKvString& deviceName,
                                    CKvWidgetPaperSizes::Mode mode = CKvWidgetPaperSizes::Standard)
    {
        editor.reset(new CKvWidgetPaperSizes);
        editor->initialize(deviceName.isEmpty() ? nullptr : device(deviceName));
        if (mode != editor->mode())
            editor->setMode(mode);
        editor->show();
        signalCount = 0;
        QObject::connect(editor.get(), &CKvWidgetPaperSizes::signalDataChanged, [this] { ++signalCount; });
        KvKernelTest::clearMessages();
        return *editor;
    }

    Ui_CKvWidgetPaperSizes& ui() { return *editor->GetUI(); }

    std::vector<std::string> listTexts()
    {
        std::vector<std::string> texts;
        for (int row = 0; row < ui().paperList->count(); ++row)
            texts.push_back(ui().paperList->item(row)->text().toStdString());
        return texts;
    }

    std::vector<std::string> boxTexts()
    {
        std::vector<std::string> texts;
        for (int i = 0; i < ui().cbPapers->count(); ++i)
            texts.push_back(ui().cbPapers->itemText(i).toStdString());
        return texts;
    }

    // Makes the entry of that text current.
    void select(const QString& text)
    {
        const QList<QListWidgetItem*> items = ui().paperList->findItems(text, Qt::MatchExactly);
        ASSERT_FALSE(items.isEmpty()) << text.toStdString();
        ui().paperList->setCurrentItem(items.first());
    }

    // Types a value into a number field and ends the edit with Return.
    void edit(QDoubleSpinBox* field, double value)
    {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, QString::number(value, 'f', field->decimals()));
        QTest::keyClick(field, Qt::Key_Return);
    }

    // The working copy's paper of that canonical name.
    MediaInfo working(const CKvString& canonical) { return editor->getPaper(canonical); }

    std::vector<std::string> messageTexts()
    {
        std::vector<std::string> texts;
        for (const KvKernelTest::MessageRecord& record : KvKernelTest::messages())
            texts.push_back(record.kind.toUtf8() + "|" + record.title.toUtf8() + "|" + record.text.toUtf8());
        KvKernelTest::clearMessages();
        return texts;
    }

    // A page setup on the device held by its custom properties.
    void givePageSetup(const CKvString& deviceName, const CKvString& media)
    {
        OdDbPlotSettingsPtr settings = OdDbPlotSettings::createObject();
        OdDbPlotSettingsImpl* impl = OdDbPlotSettingsImpl::getImpl(settings.get());
        impl->m_plotCfgName = deviceName.toOdString();
        impl->m_canonicalMediaName = media.toOdString();
        device(deviceName)->GetCustomProperties()->setPlotSettings(settings.get());
    }

    CKvString pageSetupMedia(const CKvString& deviceName)
    {
        return CKvString(
            device(deviceName)->GetCustomProperties()->getPlotSettings()->getCanonicalMediaName());
    }

    std::unique_ptr<CKvWidgetPaperSizes> editor;
    int signalCount = 0;
};
} // namespace KvPrintDialogTest

#endif
