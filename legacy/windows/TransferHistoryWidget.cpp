#include "legacy/windows/TransferHistoryWidget.h"

TransferHistoryWidget::TransferHistoryWidget(int width, int height, QWidget *parent)
    : QWidget(parent, Qt::Popup)
    , m_width(width)
    , m_height(height)
{
    setWindowTitle(QStringLiteral("传输记录"));
    setFixedSize(m_width, m_height);
}

TransferHistoryWidget::~TransferHistoryWidget() = default;

void TransferHistoryWidget::Slot_Menu_changed(int tab)
{
    if (tab >= 1 && tab <= 4)
        m_tab = tab;
}

void TransferHistoryWidget::Slot_clicked_btn_close()
{
    hide();
}
