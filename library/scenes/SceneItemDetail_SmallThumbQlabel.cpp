#include "library/scenes/SceneItemDetail_SmallThumbQlabel.h"

SceneItemDetail_SmallThumbQlabel::SceneItemDetail_SmallThumbQlabel(QWidget *parent) : MyHttpPicQlabel(parent)
{
    SetSelected(false);
}

void SceneItemDetail_SmallThumbQlabel::SetSelected(bool selected)
{
    m_selected = selected;
    setStyleSheet(selected ? "border:3px solid rgb(23,148,241);border-radius: 1px;"
                           : "border:0px solid rgb(23,148,241);border-radius: 1px;");
}
