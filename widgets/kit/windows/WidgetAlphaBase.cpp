#include "widgets/kit/windows/WidgetAlphaBase.h"

#include <QPainter>
#include <QTimer>

WidgetAlphaBase::WidgetAlphaBase(QWidget *parent) : QWidget(parent), m_content(std::make_unique<QWidget>())
{
    // A window of its own, never on the screen: rendering it prepares its
    // own few widgets only.
    m_content->setAttribute(Qt::WA_DontShowOnScreen);
    m_content->setFixedSize(size());
    m_frameLater = new QTimer(this);
    m_frameLater->setSingleShot(true);
    connect(m_frameLater, &QTimer::timeout, this, [this] {
        m_sinceFrame.start();
        update();
    });
}

WidgetAlphaBase::~WidgetAlphaBase() = default;

void WidgetAlphaBase::setOpacity(qreal value)
{
    if (qFuzzyCompare(m_opacity, value))
        return;
    m_opacity = value;
    ScheduleFrame();
}

void WidgetAlphaBase::ScheduleFrame()
{
    // A frame already due shows the newest opacity.
    if (m_frameLater->isActive())
        return;
    const qint64 since = m_sinceFrame.isValid() ? m_sinceFrame.elapsed() : kFrameMs;
    if (since < kFrameMs) {
        m_frameLater->start(int(kFrameMs - since));
        return;
    }
    m_sinceFrame.start();
    update();
}

void WidgetAlphaBase::RenewPicture()
{
    m_pictureStale = true;
    update();
}

void WidgetAlphaBase::SetReadableText(const QString &text)
{
    // Each setter tells the tools of a change (NameChanged,
    // DescriptionChanged); the same text again tells nothing.
    if (accessibleName() != text)
        setAccessibleName(text);
    if (accessibleDescription() != text)
        setAccessibleDescription(text);
}

void WidgetAlphaBase::TakePicture()
{
    m_pictureStale = false;
    ++m_picturesTaken;
    // A resize while hidden reaches resizeEvent only at the show.
    if (m_content->size() != size())
        m_content->setFixedSize(size());
    const qreal ratio = devicePixelRatioF();
    m_picture = QPixmap(size() * ratio);
    m_picture.setDevicePixelRatio(ratio);
    m_picture.fill(Qt::transparent);
    // The children as they draw over the widget's own transparent ground.
    m_content->render(&m_picture, QPoint(), QRegion(), QWidget::DrawChildren);
}

void WidgetAlphaBase::paintEvent(QPaintEvent *)
{
    if (m_pictureStale)
        TakePicture();
    QPainter painter(this);
    painter.setOpacity(m_opacity);
    painter.drawPixmap(0, 0, m_picture);
}

void WidgetAlphaBase::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_content->setFixedSize(size());
    RenewPicture();
}

#include "moc_WidgetAlphaBase.cpp"
