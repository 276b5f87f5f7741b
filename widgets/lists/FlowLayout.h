#pragma once

#include <QLayout>
#include <QList>
#include <QStyle>

// The wrapping layout of the card grids: items left to right at their size
// hints, a new line when the next item would cross the right edge. It reports
// a height for a given width, so a scroll area whose widget uses it grows as
// cards are added. A spacing of -1 comes from the parent (its style, or the
// parent layout's spacing), and where that is -1 too, from the item's style.
class FlowLayout : public QLayout
{
public:
    FlowLayout(QWidget *parent, int margin = -1, int hSpacing = -1, int vSpacing = -1);
    FlowLayout(int margin = -1, int hSpacing = -1, int vSpacing = -1);
    ~FlowLayout() override;

    void addItem(QLayoutItem *item) override;
    int horizontalSpacing() const;
    int verticalSpacing() const;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;
    QSize sizeHint() const override;
    QLayoutItem *takeAt(int index) override;

private:
    int doLayout(const QRect &rect, bool testOnly) const;
    int smartSpacing(QStyle::PixelMetric metric) const;
    // QLayout's single margin: the four contents margins when equal, else -1.
    int singleMargin() const;

    QList<QLayoutItem *> m_items;
    int m_hSpace;
    int m_vSpace;
};
