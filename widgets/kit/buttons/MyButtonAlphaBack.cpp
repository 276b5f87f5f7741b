#include "widgets/kit/buttons/MyButtonAlphaBack.h"

#include "app/helpers/ThisImageCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "widgets/kit/labels/GN_QLabel.h"

#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QMouseEvent>

#include <iostream>

MyButtonAlphaBack::MyButtonAlphaBack(QWidget *parent, int layoutMode, bool shadow)
    : QLabel(parent), m_layoutMode(layoutMode), m_hasShadow(shadow)
{
    m_enterStyle = ".MyButtonAlphaBack{background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1,stop: 0.2 "
                   "rgba(255,255,255,200),stop: 1 rgba(255,255,255,1));\t\t\t\t   "
                   "border:1px solid white;border-radius: 3px;}";
    m_leaveStyle = ".MyButtonAlphaBack{border:1px solid white;border-radius: 3px;}";
    m_iconFirst = true;
    BuildParts();
}

MyButtonAlphaBack::MyButtonAlphaBack(QWidget *parent, int layoutMode, bool shadow, bool iconFirst)
    : QLabel(parent), m_layoutMode(layoutMode), m_hasShadow(shadow), m_iconFirst(iconFirst)
{
    BuildParts();
}

void MyButtonAlphaBack::BuildParts()
{
    setCursor(Qt::PointingHandCursor);
    setMouseTracking(true);
    m_text = new GN_QLabel(this);
    // Some buttons name server things (material categories): shown as written.
    m_text->setTextFormat(Qt::PlainText);
    m_icon = new QWidget(this);
    if (m_hasShadow) {
        m_shadow = new QGraphicsDropShadowEffect(this);
        m_shadow->setOffset(1, 3);
        m_shadow->setColor(Qt::gray);
        m_shadow->setBlurRadius(5);
    }

    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    const bool centred = m_layoutMode == 1 || m_layoutMode == 2;
    m_grid->setRowStretch(0, centred ? 1 : 0);
    m_grid->setColumnStretch(0, centred ? 1 : 0);
    for (int i = 1; i <= 3; ++i) {
        m_grid->setRowStretch(i, 0);
        m_grid->setColumnStretch(i, 0);
    }
    m_grid->setRowStretch(4, 1);
    m_grid->setColumnStretch(4, 1);

    const bool sideBySide = m_layoutMode == 1 || m_layoutMode == 3;
    const QPoint first(1, 1);
    const QPoint second = sideBySide ? QPoint(1, 3) : QPoint(3, 1);  // (row, column)
    const QPoint iconCell = m_iconFirst ? first : second;
    const QPoint textCell = m_iconFirst ? second : first;
    m_grid->addWidget(m_icon, iconCell.x(), iconCell.y(), Qt::AlignCenter);
    m_grid->addWidget(m_text, textCell.x(), textCell.y(), Qt::AlignCenter);

    setStyleSheet(m_leaveStyle);
    if (m_shadow)
        setGraphicsEffect(m_shadow);
}

void MyButtonAlphaBack::setText(const QString &text)
{
    m_text->setText(text);
}

QString MyButtonAlphaBack::text() const
{
    return m_text->text();
}

void MyButtonAlphaBack::setTextStyle(const QString &style)
{
    m_textStyle = style;
    ThisWidgetCommon::SetStyleSheetIfNew(m_text, style);
}

void MyButtonAlphaBack::setStyles(const QString &enter, const QString &leave)
{
    if (enter != m_enterStyle)
        m_enterStyle = enter;
    if (leave != m_leaveStyle) {
        m_leaveStyle = leave;
        setStyleSheet(leave);
    }
}

void MyButtonAlphaBack::setSelected(bool on)
{
    // The same look again changes nothing: a page switch selects its default
    // order every time.
    if (on) {
        ThisWidgetCommon::SetStyleSheetIfNew(this, m_enterStyle);
        onEnterStyle();
    } else {
        ThisWidgetCommon::SetStyleSheetIfNew(this, m_leaveStyle);
        onLeaveStyle();
    }
    m_selected = on;
}

void MyButtonAlphaBack::setId(int id)
{
    m_id = id;
}

void MyButtonAlphaBack::setToolTipText(const QString &text)
{
    setToolTip(text);
}

void MyButtonAlphaBack::setIcon(const QString &path)
{
    const QPixmap picture = ThisImageCommon::PixmapOf(path);
    m_icon->setFixedSize(picture.isNull() ? QSize(0, 0) : picture.size());
    ThisWidgetCommon::SetBackgroundPixmap(m_icon, path, 0, false);
}

void MyButtonAlphaBack::setIcon(const QString &path, int w, int h)
{
    m_icon->setFixedSize(w, h);
    ThisWidgetCommon::SetStyleSheetIfNew(m_icon, path.isEmpty() ? QStringLiteral("background: transparent;")
                                                                : QString("background-image:url(%1);").arg(path));
}

void MyButtonAlphaBack::setIconPixmap(const QPixmap &picture)
{
    m_iconPicture = picture;
    ThisWidgetCommon::SetBackgroundBrush(m_icon, picture);
    m_icon->setFixedSize(picture.size());
}

void MyButtonAlphaBack::setIconVisible(bool visible, const QString &path)
{
    m_icon->setVisible(visible);
    if (!path.isEmpty())
        m_icon->setStyleSheet(QString("background-image:url(%1);").arg(path));
}

void MyButtonAlphaBack::setIconSpacing(int px)
{
    if (m_layoutMode == 1 || m_layoutMode == 3)
        m_grid->setColumnMinimumWidth(2, px);
    else
        m_grid->setRowMinimumHeight(2, px);
}

void MyButtonAlphaBack::setShadowOffset(int x, int y)
{
    if (m_shadow)
        m_shadow->setOffset(x, y);
}

void MyButtonAlphaBack::setShadowBlurRadius(double r)
{
    if (m_shadow)
        m_shadow->setBlurRadius(r);
}

void MyButtonAlphaBack::setPassEvents(bool on)
{
    m_passEvents = on;
}

void MyButtonAlphaBack::setClickableWhenSelected(bool on)
{
    m_clickableWhenSelected = on;
}

void MyButtonAlphaBack::setHint(const QString &path, int w, int h, int x, int y)
{
    if (!m_hint)
        m_hint = new QWidget(this);
    m_hint->setGeometry(x, y, w, h);
    m_hint->setFixedSize(w, h);
    m_hint->setStyleSheet(path.isEmpty() ? QStringLiteral("background: transparent;")
                                         : QString("background-image:url(%1);").arg(path));
    m_hint->raise();
}

void MyButtonAlphaBack::setHintHidden(bool hidden)
{
    if (m_hint)
        m_hint->setVisible(!hidden);
}

void MyButtonAlphaBack::onEnterStyle() {}

void MyButtonAlphaBack::onLeaveStyle() {}

void MyButtonAlphaBack::enterEvent(QEvent *)
{
    if (m_selected)
        return;
    ThisWidgetCommon::SetStyleSheetIfNew(this, m_enterStyle);
    onEnterStyle();
}

void MyButtonAlphaBack::leaveEvent(QEvent *)
{
    if (m_selected)
        return;
    ThisWidgetCommon::SetStyleSheetIfNew(this, m_leaveStyle);
    onLeaveStyle();
}

void MyButtonAlphaBack::mousePressEvent(QMouseEvent *event)
{
    if (m_passEvents)
        QWidget::mousePressEvent(event);
    if (!IgnoresClicks())
        m_pressed = true;
}

void MyButtonAlphaBack::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_passEvents)
        QWidget::mouseReleaseEvent(event);
    if (IgnoresClicks())
        return;
    // The parent always sees the release as unhandled.
    QWidget::mouseReleaseEvent(event);
    if (!m_pressed)
        return;
    m_pressed = false;
    try {
        emit clicked();
        emit Iclicked(m_id);
    } catch (...) {
        std::cout << "catch_error" << std::endl;
    }
}

#include "moc_MyButtonAlphaBack.cpp"
