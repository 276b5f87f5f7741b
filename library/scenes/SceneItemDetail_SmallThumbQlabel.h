#pragma once

#include "widgets/kit/controls/MyHttpPicQlabel.h"

// One thumbnail of the scene detail popup's strip: a picture by address with
// a blue frame while it is the chosen one.
class SceneItemDetail_SmallThumbQlabel : public MyHttpPicQlabel
{
    Q_OBJECT

public:
    explicit SceneItemDetail_SmallThumbQlabel(QWidget *parent);

    void SetSelected(bool selected);
    bool IsSelected() const { return m_selected; }

private:
    bool m_selected = false;
};
