#include "legacy/collections/forms/TagsForms.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "legacy/collections/forms/Tags_CreateForm.h"
#include "legacy/collections/forms/Tags_GatherForm.h"

#include <QGridLayout>

TagsForms::TagsForms(QWidget *parent)
    : QWidget(parent)
    , m_parent(parent)
{
    setFixedSize(500, 300);
    ThisWidgetCommon::SetBackgroundColor(this, 253, 253, 253, 0);
    m_gather = new Tags_GatherForm(this);
    m_create = new Tags_CreateForm(this);
    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_grid->addWidget(m_gather, 0, 0);
    m_grid->addWidget(m_create, 0, 0);
    m_create->hide();
}

void TagsForms::ShowPage(int type)
{
    if (type > 0) {
        m_page = type;
        m_create->SetOpenedDirectly(type == 2);
    }
    SwitchPage(m_page);
    show();
}

void TagsForms::SwitchPage(int page)
{
    if (page == 1) {
        m_gather->Reload();
        m_gather->show();
        m_create->hide();
    } else if (page == 2) {
        m_create->Reset();
        m_gather->hide();
        m_create->show();
    } else {
        return;
    }
    m_page = page;
}

void TagsForms::slot_mbtn_close_clicked()
{
    hide();
}

void TagsForms::slot_sub_page_switched(int page)
{
    SwitchPage(page);
}
