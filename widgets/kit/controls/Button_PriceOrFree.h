#pragma once

#include <QLabel>

class QGridLayout;

// The price badge of a scene: the points with a bonus-point icon on orange,
// or "免费" on blue for a free scene.
class Button_PriceOrFree : public QLabel
{
    Q_OBJECT

public:
    explicit Button_PriceOrFree(QWidget *parent);

    // points > 0: the price; otherwise the free badge. radius: corner radius in pixels.
    void setPrice(int points, double radius);

    QWidget *bonusIcon() const { return m_icon; }
    QLabel *textLabel() const { return m_text; }

private:
    void SetSheet(const QString &sheet);

    QGridLayout *m_grid = nullptr;
    QWidget *m_icon = nullptr;
    QLabel *m_text = nullptr;
};
