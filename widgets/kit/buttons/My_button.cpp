#include "widgets/kit/buttons/My_button.h"

#include "app/helpers/ThisImageCommon.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <exception>
#include <iostream>

namespace {

const char kBadgeCircle[] = ":/images/circle_bg.png";

void DrawFlatBadge(QPainter &p, int count)
{
    QFont font = p.font();
    if (count < 10) {
        font.setBold(true);
        font.setPixelSize(12);
        p.setFont(font);
        p.drawText(QPoint(15, 11), QString::number(count));
        return;
    }
    font.setBold(false);
    font.setPixelSize(10);
    p.setFont(font);
    p.drawText(QPoint(12, 11), count < 100 ? QString::number(count) : QStringLiteral("99"));
}

// The round badge is drawn at 21 x 21 and scaled into the 18 x 18 bottom right corner.
QPixmap RoundBadge(int count)
{
    QPixmap circle = ThisImageCommon::PixmapOf(QString::fromLatin1(kBadgeCircle));
    if (circle.isNull())
        return circle;
    QPainter p(&circle);
    p.setPen(Qt::white);
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(count < 10 ? 15 : 13);
    p.setFont(font);
    p.drawText(count < 10 ? QPoint(6, 15) : QPoint(2, 15), QString::number(count));
    p.end();
    return circle.scaled(18, 18, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace

My_button::My_button(int frameCount, QWidget *parent) : QLabel(parent, Qt::WindowFlags()), m_frameCount(frameCount)
{
    setCursor(Qt::PointingHandCursor);
    setMouseTracking(true);
}

void My_button::setImage(const QString &path)
{
    setPixmapStrip(ThisImageCommon::PixmapOf(path));
}

void My_button::setPixmapStrip(const QPixmap &strip)
{
    m_state = 0;
    m_strip = strip;
    const int frames = m_frameCount > 0 ? m_frameCount : 1;
    const int w = strip.width() / frames;
    setFixedSize(w, strip.height());
    setPixmap(strip.copy(0, 0, w, strip.height()));
    m_shownFrame = 0;
}

QPixmap My_button::BadgedFrame(int n) const
{
    QPixmap frame = m_strip.copy((n - 1) * width(), 0, width(), height());
    if (m_badgeCount <= 0 || frame.isNull())
        return frame;
    QPainter p(&frame);
    p.setPen(Qt::white);
    if (m_badgeFlat) {
        DrawFlatBadge(p, m_badgeCount);
        return frame;
    }
    const QPixmap badge = RoundBadge(m_badgeCount);
    if (!badge.isNull())
        p.drawPixmap(width() - 18, height() - 18, badge);
    return frame;
}

void My_button::setState(int n)
{
    m_state = n;
    if (n < 1 || n > m_frameCount)
        n = 1;
    if (n == m_shownFrame && size() == m_shownSize && pixmap(Qt::ReturnByValue).cacheKey() == m_shownKey)
        return;
    setPixmap(BadgedFrame(n));
    m_shownFrame = n;
    m_shownSize = size();
    m_shownKey = pixmap(Qt::ReturnByValue).cacheKey();
}

void My_button::refreshState()
{
    setState(m_state);
}

void My_button::setBadge(int count, bool flat)
{
    m_badgeCount = count;
    m_badgeFlat = flat;
    m_shownFrame = 0;
    // The badge is drawn into the picture: its number, as drawn, is the
    // button's description for assistive tools.
    const int drawn = flat ? std::min(count, 99) : count;
    setAccessibleDescription(count <= 0 ? QString() : QString::number(drawn));
    refreshState();
}

void My_button::setClickable(bool on)
{
    m_clickable = on;
    setCursor(on ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void My_button::setHintText(const QString &text)
{
    setToolTip(text);
}

void My_button::setPassEvents(bool on)
{
    m_passEvents = on;
}

void My_button::setKey(int key)
{
    m_key = key;
}

void My_button::setClickValue(long value)
{
    m_clickValue = value;
}

void My_button::setFrameCount(int n)
{
    m_frameCount = n;
    m_shownFrame = 0;
}

void My_button::moveTo(int x, int y)
{
    setGeometry(x, y, width(), height());
}

void My_button::emitClicked()
{
    emit clicked();
}

void My_button::EmitReleaseSignals(bool withKey)
{
    try {
        if (withKey)
            emit Iclicked(m_key);
        emit Dclicked(m_clickValue);
        emit clicked();
    } catch (...) {
        std::cout << "catch_error" << std::endl;
    }
}

void My_button::mousePressEvent(QMouseEvent *event)
{
    if (m_ownerFramed) {
        m_pressed = true;
        emit dowm_clicked();
        return;
    }
    if (m_passEvents)
        QWidget::mousePressEvent(event);
    if (!m_clickable)
        return;
    if (m_frameCount >= 3)
        setState(3);
    m_pressed = true;
    emit dowm_clicked();
}

void My_button::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_ownerFramed) {
        QWidget::mouseReleaseEvent(event);
        if (!m_pressed)
            return;
        m_pressed = false;
        EmitReleaseSignals(false);
        return;
    }
    if (m_passEvents)
        QWidget::mouseReleaseEvent(event);
    if (!m_clickable)
        return;
    if (m_frameCount >= 2)
        setState(2);
    if (!m_pressed)
        return;
    m_pressed = false;
    EmitReleaseSignals(true);
}

void My_button::enterEvent(QEvent *)
{
    if (m_ownerFramed) {
        emit mouseIn();
        return;
    }
    if (!m_clickable)
        return;
    if (m_frameCount >= 2)
        setState(2);
    emit mouseIn();
}

void My_button::leaveEvent(QEvent *)
{
    if (m_ownerFramed) {
        emit mouseOut();
        return;
    }
    if (!m_clickable)
        return;
    if (m_frameCount >= 2)
        setState(1);
    m_pressed = false;
    emit mouseOut();
}

#include "moc_My_button.cpp"
