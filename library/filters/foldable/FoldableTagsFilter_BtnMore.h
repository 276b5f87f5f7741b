#pragma once

#include "widgets/kit/labels/Clickable_QLabel.h"

class My_button_Style_B;
class QGridLayout;
class QLabel;

// "更多" with a down arrow, 48 x 14: blue text and arrow frame 2 under the
// pointer. A click on the text or the arrow is the button's clicked().
class FoldableTagsFilter_BtnMore : public Clickable_QLabel
{
    Q_OBJECT

public:
    explicit FoldableTagsFilter_BtnMore(QWidget *parent);

    QLabel *TextLabel() const { return m_text; }
    My_button_Style_B *Arrow() const { return m_arrow; }

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QGridLayout *m_grid = nullptr;
    QLabel *m_text = nullptr;
    My_button_Style_B *m_arrow = nullptr;
};
