#pragma once

#include <QWidget>

class QGraphicsOpacityEffect;

// A widget whose whole drawing fades through the animatable property
// `opacity` (1.0 at construction), carried out by an opacity effect.
class WidgetAlphaBase : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(qreal opacity READ opacity WRITE setOpacity)

public:
    explicit WidgetAlphaBase(QWidget *parent);

    qreal opacity() const { return m_opacity; }
    void setOpacity(qreal value);
    QGraphicsOpacityEffect *opacityEffect() const { return m_effect; }

private:
    qreal m_opacity = 1.0;
    QGraphicsOpacityEffect *m_effect = nullptr;
};
