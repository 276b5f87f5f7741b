#include "widgets/kit/windows/FormMyDialogBase.h"

FormMyDialogBase::FormMyDialogBase(int width, int height, QWidget *host)
    : QWidget(nullptr), m_host(host), m_width(width), m_height(height)
{
}

#include "moc_FormMyDialogBase.cpp"
