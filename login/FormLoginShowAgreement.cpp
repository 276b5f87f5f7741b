#include "login/FormLoginShowAgreement.h"

#include "app/AppPaths.h"
#include "app/helpers/ThisImageCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/web/WebProfiles.h"
#include "widgets/kit/web/WebView.h"

#include <QGridLayout>
#include <QLabel>
#include <QUrl>

FormLoginShowAgreement::FormLoginShowAgreement(QWidget *parent) : QWidget(parent)
{
    ThisWidgetCommon::SetBackgroundColorAlpha(this, 3, 3, 3, 100, 0);
    m_outerGrid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_outerGrid);
    m_outerGrid->setRowMinimumHeight(0, 65);
    m_outerGrid->setRowStretch(0, 0);
    m_outerGrid->setRowStretch(1, 0);
    m_outerGrid->setRowStretch(2, 1);
    m_outerGrid->setColumnStretch(0, 1);
    m_outerGrid->setColumnStretch(1, 0);
    m_outerGrid->setColumnStretch(2, 1);

    m_panel = new QWidget(this);
    m_panel->setFixedSize(m_panelWidth, m_panelHeight);
    ThisWidgetCommon::SetBackgroundColor(m_panel, 238, 243, 245, 0);
    ThisImageCommon::SetRoundedMask(m_panel, 1.5);
    m_outerGrid->addWidget(m_panel, 1, 1);

    m_innerGrid = new QGridLayout(m_panel);
    ThisWidgetCommon::ZeroGridLayout(m_innerGrid);
    m_innerGrid->setRowMinimumHeight(0, 30);
    m_innerGrid->setRowStretch(1, 1);
    m_innerGrid->setRowMinimumHeight(2, 78);

    m_titleStrip = new QWidget(m_panel);
    m_titleStrip->setFixedHeight(30);
    ThisWidgetCommon::SetBackgroundColor(m_titleStrip, 255, 255, 255, 0);
    m_innerGrid->addWidget(m_titleStrip, 0, 0);
    m_title = new QLabel(m_titleStrip);
    m_title->setGeometry(15, 8, 118, 14);
    m_title->setStyleSheet("color:rgb(68,68,68);font:14px;");
    m_title->setText(QString::fromUtf8("Nimbrel用户协议"));

    m_page = new WebView(m_panel, WebProfiles::Public());
    m_page->setContextMenuPolicy(Qt::NoContextMenu);
    m_innerGrid->addWidget(m_page, 1, 0);

    m_agree = new My_button(2, m_panel);
    m_agree->setImage(":images/voqvr/login/v1/btn_confirm_agreement.png");
    m_innerGrid->addWidget(m_agree, 2, 0, Qt::AlignCenter);

    m_close = new My_button(2, m_panel);
    m_close->setImage(":images/voqvr/login/v1/btn_close_agree.png");
    m_close->move(m_panelWidth - 10 - m_close->width(), 10);
    m_close->raise();

    connect(m_agree, &My_button::clicked, this, &FormLoginShowAgreement::slot_btn_agree_clicked);
    connect(m_close, &My_button::clicked, this, &FormLoginShowAgreement::slot_btn_window_close_clicked);
}

QString FormLoginShowAgreement::AgreementPath()
{
    return QString("%1etc/agreement.html").arg(ProgramDir());
}

void FormLoginShowAgreement::LoadAgreement()
{
    // Read from the file every time (local files are never cached): a
    // changed file is seen at the next showing.
    m_page->load(QUrl::fromLocalFile(AgreementPath()));
}

void FormLoginShowAgreement::Slot_ReloadThisUI(QString, QString) {}

void FormLoginShowAgreement::slot_btn_window_close_clicked()
{
    emit signal_close_clicked();
    hide();
}

void FormLoginShowAgreement::slot_btn_agree_clicked()
{
    emit signal_user_agreement_confirmed();
    hide();
}
