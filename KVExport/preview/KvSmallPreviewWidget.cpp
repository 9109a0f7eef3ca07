/*
 * Holds the latest render result and paints it, with a spinner turning over it while the render is
 * still running. A running result starts a one-shot delay timer, whose timeout starts a repeating
 * frame timer; each tick repaints and then advances the frame index that the paint code turns into
 * an angle. Any other result deletes both timers. Their pointers serve as the animation's state:
 * non-null blocks a second start, and the frame timer's pointer makes the paint code draw the
 * spinner.
 */
#include "KvSmallPreviewWidget.h"

#include <QConicalGradient>
#include <QPainter>
#include <QPolygonF>
#include <QTimer>

#include <cmath>

namespace
{
// The spinner, drawn by the first widget; GUI thread only, like the widgets.
QImage progressIndicator;

// A ring of three quarters, opaque at its head and fading to nothing at its tail.
void drawProgressIndicator()
{
    const int size = 64;
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    const QPointF centre(size / 2.0, size / 2.0);
    // The radius is 32 - 7 - 1 = 24, so the outer edge of the 7 wide pen reaches 27.5 and stays
    // inside the image's half size of 32.
    const double radius = size / 2.0 - 7 - 1;
    QPolygonF points;
    const double step = 4.0 / 3.0;
    // Steps of 4/3 degree give i = 0 to 202, the last point at about 269.3 degrees. With y
    // pointing down, the arc starts at the bottom and runs counter-clockwise through the right and
    // the top to the left.
    for (int i = 0; i * step < 270.0; ++i)
    {
        const double a = i * step * M_PI / 180.0;
        points << centre + QPointF(radius * std::sin(a), radius * std::cos(a));
    }
    // Gradient angles also run counter-clockwise. The arc's start lies 70 degrees past 200, with
    // alpha near 205, and its end about 340 degrees past it, with alpha near 14.
    QConicalGradient gradient(centre, 200);
    gradient.setColorAt(0, QColor(0, 0, 0, 255));
    gradient.setColorAt(1, QColor(0, 0, 0, 0));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QBrush(gradient), 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(points);
    painter.end();
    progressIndicator = image;
}
} // namespace

CKvSmallPreviewWidget::CKvSmallPreviewWidget(QWidget* parent) : QWidget(parent)
{
    setWindowFlag(Qt::WindowTransparentForInput, true);
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    if (progressIndicator.isNull())
        drawProgressIndicator();
}

CKvSmallPreviewWidget::~CKvSmallPreviewWidget()
{
    killPendingTimer();
}

QImage CKvSmallPreviewWidget::progressIndicatorImage()
{
    return progressIndicator;
}

void CKvSmallPreviewWidget::setPreviewImage(const CKvRenderThreadResult& result)
{
    if (result.status == CKvRenderThreadResult::Running)
        startPendingDelayTimer();
    else
        killPendingTimer();
    m_result = result;
    m_hasPreview = true;
    if (QWidget* parent = parentWidget())
    {
        if (size() != parent->size())
            resize(parent->size());
    }
    update();
}

void CKvSmallPreviewWidget::setGeneratingPreviewFlag()
{
    m_generatingPreview = true;
}

void CKvSmallPreviewWidget::setToolTip(const QString& toolTip)
{
    if (QWidget* parent = parentWidget())
        parent->setToolTip(toolTip);
}

void CKvSmallPreviewWidget::killPendingTimer()
{
    // Both pointers must become null, or the start methods would return early and painting would
    // still see an animation.
    delete m_pendingDelayTimer;
    m_pendingDelayTimer = nullptr;
    delete m_pendingTimer;
    m_pendingTimer = nullptr;
}

void CKvSmallPreviewWidget::startPendingDelayTimer()
{
    // A delay under way, or one that has fired already, is not started again.
    if (m_pendingDelayTimer)
        return;
    m_pendingDelayTimer = new QTimer(this);
    connect(m_pendingDelayTimer, &QTimer::timeout, this, &CKvSmallPreviewWidget::onPendingDelayTimer);
    m_pendingDelayTimer->setSingleShot(true);
    m_pendingDelayTimer->start(pendingAnimationDelay);
}

void CKvSmallPreviewWidget::startPendingTimer()
{
    if (m_pendingTimer)
        return;
    m_tickCount = 0;
    m_frameIndex = 0;
    m_pendingTimer = new QTimer(this);
    connect(m_pendingTimer, &QTimer::timeout, this, &CKvSmallPreviewWidget::onPendingTimer);
    m_pendingTimer->setSingleShot(false);
    m_pendingTimer->start(pendingAnimationFrameT);
}

void CKvSmallPreviewWidget::onPendingDelayTimer()
{
    startPendingTimer();
}

void CKvSmallPreviewWidget::onPendingTimer()
{
    // The repaint is immediate, so it shows the current index before the next line advances it;
    // the first tick shows frame 0.
    repaint();
    m_frameIndex = m_frameIndex < nMaxPendingStates ? m_frameIndex + 1 : 0;
    ++m_tickCount;
}

void CKvSmallPreviewWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!m_result.image.isNull())
        painter.drawImage(QPoint(0, 0), m_result.image);
    // While the render runs on, the spinner turns over the picture, a step a frame.
    if (m_pendingTimer && !progressIndicator.isNull())
    {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.translate(width() / 2.0, height() / 2.0);
        // The index runs from 0 to 33, so dividing by 34 gives steps of about 10.6 degrees. Frame
        // 33 stands at about 349.4 degrees, and the wrap to 0 continues the turn without repeating
        // an angle.
        painter.rotate(360.0 * m_frameIndex / (nMaxPendingStates + 1));
        painter.drawImage(QPointF(-progressIndicator.width() / 2.0, -progressIndicator.height() / 2.0),
                          progressIndicator);
    }
}
