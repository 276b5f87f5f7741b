#pragma once

#include "data/net/StringMap.h"
#include "widgets/kit/labels/Clickable_QLabel.h"

class QGridLayout;

// One entry of the user centre's side menu: a name and a counter on a dark
// 220 x 80 tile. The pressed flag of Clickable_QLabel doubles as its selected
// flag: while selected or held it keeps the highlighted look, a darker ground.
//
// The entry paints its ground from that state itself. A palette would not
// hold it: under the application's style sheet, a polish of the entry again
// (a reparent of an ancestor, as the main window's layout makes one after
// the user centre was built) puts back the palette the entry had at its
// first polish, and the chosen entry would lose its mark until the next
// change of look.
class MainPageUserCenterButtonMenu : public Clickable_QLabel
{
    Q_OBJECT

public:
    explicit MainPageUserCenterButtonMenu(QWidget *parent);

    void setName(const QString &name);
    // n in decimal up to 1000; above, n / 1000 followed by "k".
    void setCount(int n);
    void setCountText(const QString &text);
    void setCountHidden(bool hidden);
    void setSelected(bool on);
    bool isSelected() const { return m_pressed; }

    QLabel *nameLabel() const { return m_name; }
    QLabel *countLabel() const { return m_count; }

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void ApplyLook(bool highlighted);

    QGridLayout *m_grid = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_count = nullptr;
    bool m_highlighted = false;
    StringMap m_styles;
};
