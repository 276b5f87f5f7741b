#include "legacy/upload/categories/ModelCategorySectionRow.h"

#include "data/records/MenuItemDataModel.h"

#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>

ModelCategorySectionRow::ModelCategorySectionRow(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(30);
    setAttribute(Qt::WA_StyledBackground);
    setCursor(Qt::PointingHandCursor);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    m_icon = new QLabel(this);
    m_icon->setFixedSize(9, 8);
    m_icon->setStyleSheet(QStringLiteral("background:rgb(228,232,255);border-radius:2px;"));
    m_name = new QLabel(this);
    m_name->setFixedHeight(28);
    m_name->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    m_name->setStyleSheet(QStringLiteral("background-color:transparent;color:rgb(228,232,255);font:12px;"));
    grid->setColumnMinimumWidth(0, 20);
    grid->addWidget(m_icon, 0, 1, Qt::AlignVCenter);
    grid->setColumnMinimumWidth(2, 8);
    grid->addWidget(m_name, 0, 3);
    grid->setColumnStretch(3, 1);
}

void ModelCategorySectionRow::SetItemData(int id, MenuItemDataModel *item)
{
    m_id = id;
    m_item = item;
    m_name->setText(item ? item->GetName() : QString());
}

void ModelCategorySectionRow::SetChoosed()
{
    m_choosed = true;
    ShowLook(true);
}

bool ModelCategorySectionRow::UnChooseIfId(int id)
{
    if (id != m_id)
        return false;
    m_choosed = false;
    ShowLook(false);
    return true;
}

void ModelCategorySectionRow::slot_this_clicked()
{
    emit signal_this_clicked(0, m_id, m_item);
}

void ModelCategorySectionRow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->pos()))
        slot_this_clicked();
    QWidget::mouseReleaseEvent(event);
}

void ModelCategorySectionRow::enterEvent(QEvent *event)
{
    if (!m_choosed)
        ShowLook(true);
    QWidget::enterEvent(event);
}

void ModelCategorySectionRow::leaveEvent(QEvent *event)
{
    if (!m_choosed)
        ShowLook(false);
    QWidget::leaveEvent(event);
}

void ModelCategorySectionRow::ShowLook(bool lit)
{
    setStyleSheet(lit ? QStringLiteral("ModelCategorySectionRow{background:rgb(64,75,93);}") : QString());
}
