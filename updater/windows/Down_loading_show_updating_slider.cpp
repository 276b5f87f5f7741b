#include "updater/windows/Down_loading_show_updating_slider.h"

#include "app/helpers/ThisWidgetCommon.h"

#include <QLabel>

Down_loading_show_updating_slider::Down_loading_show_updating_slider(QWidget *parent) : QWidget(parent)
{
    ThisWidgetCommon::SetBackgroundPixmap(this, QStringLiteral(":images/new/btn_slider.png"), 0, true);
    m_label = new QLabel(QStringLiteral("30%"), this);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setFixedSize(30, 20);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setStyleSheet(QStringLiteral("color:rgb(253,253,253);font:12px;"));
    m_label->move((width() - m_label->width()) / 2, 0);
}

void Down_loading_show_updating_slider::SetText(const QString &text)
{
    m_label->setText(text);
}

QString Down_loading_show_updating_slider::Text() const
{
    return m_label->text();
}
