#include "widgets/kit/loading/Ui_ShowNoResult.h"

#include "app/helpers/ThisImageCommon.h"

Ui_ShowNoResult::Ui_ShowNoResult(QWidget *parent) : QLabel(parent), m_parent(parent)
{
    showPicture();
}

Ui_ShowNoResult::Ui_ShowNoResult(int first, int second, QWidget *parent)
    : QLabel(parent)
    , m_first(first)
    , m_second(second)
    , m_parent(parent)
{
    showPicture();
}

void Ui_ShowNoResult::showPicture()
{
    ThisImageCommon::SetLabelPicture(this, 242, 202, ":images/voqvr/other/bg_no_result.png", true, false, true,
                                     false);
}

#include "moc_Ui_ShowNoResult.cpp"
