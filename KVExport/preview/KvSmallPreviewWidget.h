#ifndef KV_SMALL_PREVIEW_WIDGET_H
#define KV_SMALL_PREVIEW_WIDGET_H

#include "KvExportDefs.h"
#include "KvRenderThreadResult.h"

#include <QImage>
#include <QString>
#include <QWidget>

class QPaintEvent;
class QTimer;

// The widget in which the host shows a dialog preview. The host lays it over a widget of its
// own (its parent) and hands it every result that the preview handler reports. While a render
// is still running the widget waits 250 ms, then repaints itself every 33 ms, with a turning
// spinner over the partial picture, until a final result arrives. It takes neither mouse nor
// other input: the parent keeps them. GUI thread only.
class KVEXPORT_API CKvSmallPreviewWidget : public QWidget
{
    Q_OBJECT

public:
    static constexpr int nMaxPendingStates = 33;
    static constexpr int pendingAnimationDelay = 250; // milliseconds
    static constexpr int pendingAnimationFrameT = 33; // milliseconds

    explicit CKvSmallPreviewWidget(QWidget* parent);
    ~CKvSmallPreviewWidget() override;

    // Shows the result: a running one (status 1) starts the pending animation's delay unless
    // it is under way, any other stops the animation. The widget takes its parent's size.
    void setPreviewImage(const CKvRenderThreadResult& result);
    void setGeneratingPreviewFlag();
    // The tooltip of the parent, which takes the mouse in the widget's place.
    void setToolTip(const QString& toolTip);
    // Stops the pending animation and forgets both timers.
    void killPendingTimer();
    void startPendingDelayTimer();
    void startPendingTimer();

    // What the widget holds: the last result, whether it had one, the animation's state.
    const CKvRenderThreadResult& result() const { return m_result; }
    bool hasPreview() const { return m_hasPreview; }
    bool isGeneratingPreview() const { return m_generatingPreview; }
    const QTimer* pendingDelayTimer() const { return m_pendingDelayTimer; }
    const QTimer* pendingTimer() const { return m_pendingTimer; }
    quint16 frameIndex() const { return m_frameIndex; }
    quint64 tickCount() const { return m_tickCount; }

    // The spinner shared by all widgets: null until the first widget draws it.
    static QImage progressIndicatorImage();

public slots:
    void onPendingDelayTimer();
    void onPendingTimer();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_hasPreview = false;
    bool m_generatingPreview = false;
    QTimer* m_pendingTimer = nullptr;
    QTimer* m_pendingDelayTimer = nullptr;
    CKvRenderThreadResult m_result;
    quint16 m_frameIndex = 0;
    quint64 m_tickCount = 0;
};

#endif
