#include "legacy/widgets/Ui_LongTxtEditer_Detail.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "legacy/widgets/Ui_LongTxtEditer.h"

#include <QGridLayout>
#include <QTextEdit>

Ui_LongTxtEditer_Detail::Ui_LongTxtEditer_Detail(int width, int height, QString title, QString pictureFolder,
                                                 Ui_LongTxtEditer *owner)
    : Ui_BarWidgetFrame(width, height, title, pictureFolder, owner)
    , m_owner(owner)
{
    m_content = new QWidget(this);
    m_grid = new QGridLayout(m_content);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_edit = new QTextEdit(m_content);
    m_grid->addWidget(m_edit, 0, 0);
    SetContent(m_content);
}

void Ui_LongTxtEditer_Detail::SetPlainText(QString text)
{
    m_edit->setPlainText(text);
}

void Ui_LongTxtEditer_Detail::SetEditStyle(QString styleSheet)
{
    m_edit->setStyleSheet(styleSheet);
}

void Ui_LongTxtEditer_Detail::OnOk()
{
    emit signal_change_status(m_edit->toPlainText());
}
