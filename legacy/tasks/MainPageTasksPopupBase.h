#pragma once

#include <QWidget>

class C_WidgetBar;
class MyButtonAlphaBack;
class QGridLayout;
class QLabel;

// The frame the task pages' small pop-ups share: a rounded panel with the
// pop-up top and bottom bars, a one-pixel border on either side of the body,
// a prompt in the top bar and "保存" / "关闭" in the bottom bar. Each pop-up
// puts its own body in the middle and says what "保存" does.
class MainPageTasksPopupBase : public QWidget
{
    Q_OBJECT

public:
    MyButtonAlphaBack *SaveButton() const { return m_save; }
    MyButtonAlphaBack *CloseButton() const { return m_close; }

public slots:
    virtual void slot_mbtn_ok_clicked() = 0;
    void slot_mbtn_close_clicked();

protected:
    // Sizes the pop-up and makes its bars and borders; the subclass then
    // makes its body and hands it to Assemble().
    MainPageTasksPopupBase(QWidget *owner, int width, int height);

    struct Layout
    {
        QString prompt;
        int promptX;
        int saveX;
        int closeX;
        int buttonsY;
    };
    // Lays the body between the borders, then the prompt and the buttons.
    void Assemble(QWidget *body, Qt::Alignment bodyAlignment, const Layout &layout);

private:
    QGridLayout *m_grid = nullptr;
    QGridLayout *m_middleGrid = nullptr;
    C_WidgetBar *m_top = nullptr;
    C_WidgetBar *m_bottom = nullptr;
    QWidget *m_left = nullptr;
    QWidget *m_right = nullptr;
    QLabel *m_prompt = nullptr;
    MyButtonAlphaBack *m_save = nullptr;
    MyButtonAlphaBack *m_close = nullptr;
    QWidget *m_owner = nullptr;
};
