#pragma once

#include "widgets/kit/labels/Clickable_QLabel.h"

class My_button_Style_B;
class QGridLayout;

// A clickable text with a two-frame icon on its right (frame 2 while
// hovered). Subclasses set the fields and call BuildParts. No page of the
// program creates it.
class Button_LeftTxtRightIcon : public Clickable_QLabel
{
    Q_OBJECT

public:
    explicit Button_LeftTxtRightIcon(QWidget *parent);

    QLabel *textLabel() const { return m_text; }
    My_button_Style_B *icon() const { return m_icon; }

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

    void BuildParts();

    QString m_iconPicture;
    QString m_enterTextStyle;
    QString m_leaveTextStyle;
    int m_width = 0;
    int m_height = 0;
    int m_iconSpacing = 0;

private:
    QGridLayout *m_grid = nullptr;
    QLabel *m_text = nullptr;
    My_button_Style_B *m_icon = nullptr;
};
