#include "shell/FormIntroduceFrandle.h"

#include "app/helpers/ThisImageCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "shell/UiDriverManager.h"
#include "widgets/kit/buttons/My_button.h"

#include <QGridLayout>
#include <QLabel>

FormIntroduceFrandle::FormIntroduceFrandle(QWidget *parent)
    : FormMyDialogBase(740, 630, parent)
{
    m_keyName = QStringLiteral("FormIntroduceFrandle");
    setupUi();
}

void FormIntroduceFrandle::setupUi()
{
    setFixedSize(740, 750);
    const QString pictures = kFrandlePictureFolder;

    auto *notice = new QWidget(this);
    ThisWidgetCommon::SetBackgroundPixmap(notice, pictures + "bg_notice.png", 0, true);
    auto *grid = new QGridLayout(notice);
    ThisWidgetCommon::ZeroGridLayout(grid);
    grid->setRowMinimumHeight(0, 43);
    grid->setRowStretch(1, 1);
    grid->setRowMinimumHeight(2, 25);
    auto *line = new QLabel(QStringLiteral("Frandle是设计师的VR内容超级工厂"), notice);
    line->setStyleSheet(QStringLiteral("background:white;color:rgb(103,103,103);font:18px;"));
    line->setFixedHeight(18);
    grid->addWidget(line, 1, 0, Qt::AlignCenter);
    notice->move(width() - notice->width(), 60);

    btnNoticeClose = new My_button(1, this);
    btnNoticeClose->setImage(pictures + "btn_notice_close.png");
    btnNoticeClose->move(width() - btnNoticeClose->width() - 10, 86);
    btnNoticeClose->raise();
    connect(btnNoticeClose, &My_button::clicked, this, &FormMyDialogBase::signal_close_clicked);

    btnStart = new My_button(2, this);
    btnStart->setImage(pictures + "btn_start_up_randle.png");
    btnStart->move(width() - btnStart->width() - 12, 13);
    btnStart->raise();
    connect(btnStart, &My_button::clicked, this, &FormIntroduceFrandle::slot_btn_start_clicked);
}

void FormIntroduceFrandle::slot_btn_start_clicked()
{
    MMSCMibSingleton<UiDriverManager>::instance()->Slot_StartVRFrandle();
    emit signal_close_clicked();
}

void FormIntroduceFrandle::reloadUi()
{
}

void FormIntroduceFrandle::onOkClicked()
{
}

void FormIntroduceFrandle::Slot_ReloadThisUI(QString ui_key_name, QString str_json)
{
    Q_UNUSED(str_json);
    if (ui_key_name == m_keyName)
        reloadUi();
}

void FormIntroduceFrandle::slot_btn_window_close_clicked()
{
}

void FormIntroduceFrandle::slot_btn_window_mbtn_ok_clicked()
{
}
