#include "legacy/upload/categories/PageUploadToModelLibMenuChoosedDisplay.h"

#include "app/helpers/ThisWidgetCommon.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

PageUploadToModelLibMenuChoosedDisplay::PageUploadToModelLibMenuChoosedDisplay(QWidget *parent)
    : QWidget(parent)
{
    setupUi();
}

void PageUploadToModelLibMenuChoosedDisplay::setupUi()
{
    ThisWidgetCommon::SetBackgroundColor(this, 84, 98, 119, 0);
    auto *grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(grid);
    m_caption = new QLabel(QStringLiteral("   已经选择的分类："), this);
    m_caption->setStyleSheet(QStringLiteral("color:rgb(0,34,86);font:14px;"));
    m_separator = new QWidget(this);
    m_separator->setFixedHeight(1);
    ThisWidgetCommon::SetBackgroundColor(m_separator, 64, 75, 93, 0);
    m_box = new QVBoxLayout;
    m_box->setContentsMargins(0, 0, 0, 0);
    m_box->setSpacing(0);
    grid->setRowMinimumHeight(0, 25);
    grid->addWidget(m_caption, 0, 0);
    grid->addWidget(m_separator, 1, 0);
    grid->addLayout(m_box, 2, 0);
    grid->setRowStretch(3, 1);
}

QString PageUploadToModelLibMenuChoosedDisplay::IndentedName(int level, const QString &name)
{
    return QString(level * 5 + 5, QLatin1Char(' ')) + name;
}

void PageUploadToModelLibMenuChoosedDisplay::slot_display_menu_item_name(int level, QString name)
{
    const QString text = IndentedName(level, name);
    if (QLabel *label = m_levels.value(level, nullptr)) {
        label->show();
        label->setText(text);
        for (auto it = m_levels.upperBound(level); it != m_levels.end(); ++it)
            it.value()->hide();
        return;
    }
    auto *label = new QLabel(this);
    label->setTextFormat(Qt::PlainText);  // category names come from the server
    label->setStyleSheet(QStringLiteral("color:rgb(250,250,250)"));
    label->setText(text);
    m_levels.insert(level, label);
    m_box->addWidget(label);
}
