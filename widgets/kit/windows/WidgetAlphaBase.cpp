#include "widgets/kit/windows/WidgetAlphaBase.h"

#include <QGraphicsOpacityEffect>

WidgetAlphaBase::WidgetAlphaBase(QWidget *parent) : QWidget(parent), m_effect(new QGraphicsOpacityEffect(this))
{
    m_effect->setOpacity(m_opacity);
    setGraphicsEffect(m_effect);
}

void WidgetAlphaBase::setOpacity(qreal value)
{
    m_opacity = value;
    m_effect->setOpacity(value);
}

#include "moc_WidgetAlphaBase.cpp"
