#pragma once

#include <QWidget>

class C_Icon_Label;
class QVBoxLayout;

// A small frameless user popup of four entries (profile, contacts, settings,
// quit) that opens at the mouse cursor, 10 pixels up and left of it, and
// hides as soon as the mouse leaves it. It is reused, not rebuilt.
class C_MemuListFrom : public QWidget
{
    Q_OBJECT

public:
    explicit C_MemuListFrom(QWidget *parent);

    void popupAtCursor();
    // Entry 0 to 3 in display order.
    C_Icon_Label *entry(int index) const;

public slots:
    void click_A();
    void click_B();
    void click_C();
    void click_D();
    void this_close();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QVBoxLayout *m_box = nullptr;
    C_Icon_Label *m_entries[4] = {};
    int m_width = 100;
    int m_height = 80;
};
