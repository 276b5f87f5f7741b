#pragma once

#include <QString>
#include <QWidget>

class QGridLayout;
class QLabel;

// An 80 x 34 option card of the older kit with one centred plain text
// ("选项A" at first). It has no picture until the pointer first leaves it or
// it is unselected; while not selected it follows the pointer and a press
// emits clicked(int) with its id; while selected it ignores the mouse.
class C_select_card : public QWidget
{
    Q_OBJECT

public:
    explicit C_select_card(int id);

    void setText(const QString &text);
    void select();
    void unselect();
    void setId(int id) { m_id = id; }
    int id() const { return m_id; }
    bool isSelected() const { return m_selected; }

    QLabel *textLabel() const { return m_text; }

signals:
    void clicked(int i);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    int m_id = 0;
    bool m_selected = false;
    QGridLayout *m_grid = nullptr;
    QLabel *m_text = nullptr;
};
