/*
 * Shows one sentence and one link in the middle of a transparent page. The constructor places both
 * in a single-column grid, and a click on the link opens the address that WebAddress() takes from
 * the server configuration.
 */
#include "usercenter/help/UserCenterPageValueAdd.h"

#include "app/ServerConfig.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "widgets/kit/labels/C_TextButton_A.h"

#include <QGridLayout>
#include <QLabel>

UserCenterPageValueAdd::UserCenterPageValueAdd(QWidget *parent) : QWidget(parent)
{
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);
    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    // Rows 1 and 3 hold the text and the link and do not stretch; the spare height goes to the
    // empty rows 0, 2 and 4 as 4:3:2, so 90 spare pixels split into about 40, 30 and 20.
    const int stretches[] = {4, 0, 3, 0, 2};
    for (int row = 0; row < 5; ++row)
        m_grid->setRowStretch(row, stretches[row]);
    m_text = new QLabel(QString::fromUtf8("若VR场景库中的场景无法满足您的需求，您可以使用我们提供的场景定制服务。"), this);
    m_text->setStyleSheet("color:rgb(180,180,180);font:16px;");
    m_link = new C_TextButton_A(this);
    m_link->setRichText(QString::fromUtf8("<font color='#14ACD5' style=' font-size:14px; '><u>我要定制场景>></u></font>"));
    m_link->setCursor(Qt::PointingHandCursor);
    m_grid->addWidget(m_text, 1, 0, Qt::AlignCenter);
    m_grid->addWidget(m_link, 3, 0, Qt::AlignCenter);
    connect(m_link, &C_TextButton::clicked, this, &UserCenterPageValueAdd::Slot_BtnToWebClicked);
}

QString UserCenterPageValueAdd::WebAddress()
{
    return QString::fromStdString(URL_MAKER_HELP);
}

void UserCenterPageValueAdd::Slot_BtnToWebClicked()
{
    ThisWidgetCommon::OpenUrl(WebAddress());
}
