#include "widgets/kit/controls/My_Label_Tabs.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "widgets/kit/labels/Clickable_QLabel.h"

#include <QGridLayout>

My_Label_Tabs::My_Label_Tabs(QWidget *parent) : QWidget(parent)
{
    m_tab = new Clickable_QLabel(this);
    m_tab->setStyleSheet("border:1px solid rgb(205,205,205);border-bottom:0px;border-top-left-radius:3px;"
                         "border-top-right-radius:3px;color:rgb(51,51,51);font:bold 15px;");
    m_tab->setAlignment(Qt::AlignCenter);
    m_tab->setText(QString::fromUtf8("我的相册"));
    m_tab->setFixedSize(122, 38);

    m_leftLine = new QWidget(this);
    m_rightLine = new QWidget(this);
    for (QWidget *line : {m_leftLine, m_rightLine}) {
        ThisWidgetCommon::SetBackgroundColor(line, 205, 205, 205, 0);
        line->setFixedHeight(1);
    }

    m_outer = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_outer);
    m_outer->setColumnStretch(0, 0);
    m_outer->setColumnMinimumWidth(0, 10);
    m_outer->setColumnStretch(1, 0);
    m_outer->setColumnStretch(2, 1);
    m_inner = new QGridLayout;
    ThisWidgetCommon::ZeroGridLayout(m_inner);
    m_inner->addWidget(m_tab, 0, 1, Qt::AlignBottom);
    m_outer->addWidget(m_leftLine, 0, 0, Qt::AlignBottom);
    m_outer->addLayout(m_inner, 0, 1, Qt::AlignBottom);
    m_outer->addWidget(m_rightLine, 0, 2, Qt::AlignBottom);
}

void My_Label_Tabs::setText(QString text)
{
    m_tab->setText(text);
}

#include "moc_My_Label_Tabs.cpp"
