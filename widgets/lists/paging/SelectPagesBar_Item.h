#pragma once

#include <QLabel>

class My_button;
class QGridLayout;
class SelectPagesBar;

// One item of the page selector: a numbered page (kind 0), the previous (1)
// or next (2) picture button, or an ellipsis (3). A numbered item that is not
// the current page clicks on the release after a press and reports its kind
// and page; the previous and next items report through their picture button.
class SelectPagesBar_Item : public QLabel
{
    Q_OBJECT

public:
    enum Kind { Numbered = 0, Previous = 1, Next = 2, Ellipsis = 3 };
    enum Look { Normal = 0, Hover = 1, Current = 2 };

    explicit SelectPagesBar_Item(QWidget *bar);

    void setPage(int page, int kind);
    void setCurrent(bool current);
    int page() const { return m_page; }
    int kind() const { return m_kind; }
    bool isCurrent() const { return m_current; }
    QLabel *textLabel() const { return m_text; }
    QLabel *backgroundLabel() const { return m_background; }
    My_button *pictureButton() const { return m_button; }

signals:
    void clicked();
    void signal_this_clicked(int kind, int page);

public slots:
    void slot_this_clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void applyLook(int look);

    QGridLayout *m_grid = nullptr;
    QLabel *m_background = nullptr;
    QLabel *m_text = nullptr;
    My_button *m_button = nullptr;
    QWidget *m_bar = nullptr;
    int m_page = 0;
    int m_kind = Numbered;
    // The look last applied; -1 before the first.
    int m_look = -1;
    bool m_current = false;
    bool m_pressed = false;
};
