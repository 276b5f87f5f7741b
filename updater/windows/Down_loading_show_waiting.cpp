#include "updater/windows/Down_loading_show_waiting.h"

#include "app/helpers/ThisStringCommon.h"
#include "updater/windows/Down_loading_show_waiting_detail.h"
#include "updater/windows/UpdaterPageHeader.h"
#include "widgets/kit/buttons/My_button.h"

#include <QLabel>

namespace {

const int kNoteWidth = 36;

} // namespace

Down_loading_show_waiting::Down_loading_show_waiting(QWidget *parent) : QWidget(parent)
{
    m_close = AddUpdaterPageHeader(this, QStringLiteral("检查更新"));

    m_version = new QLabel(QStringLiteral("已检测到最新版本V3.0"), this);
    m_version->setTextFormat(Qt::PlainText);  // release notes come from the update server
    m_version->setStyleSheet(QStringLiteral("color:rgb(230,230,230);font:12px;"));
    m_version->setAlignment(Qt::AlignCenter);
    m_version->setGeometry(0, 44, kUpdaterPageWidth, 20);

    for (int i = 0; i < 3; ++i) {
        m_notes[i] = new QLabel(QStringLiteral("%1.").arg(i + 1), this);
        m_notes[i]->setTextFormat(Qt::PlainText);
        m_notes[i]->setStyleSheet(QStringLiteral("color:rgb(255,255,255);font:16px;"));
        m_notes[i]->setGeometry(90, 72 + i * 22, 340, 22);
    }

    m_moreDetail = new My_button(1, this);
    m_moreDetail->setImage(QStringLiteral(":images/new/btn_more_detail.png"));
    m_moreDetail->move(204, 139);
    m_moreDetail->hide();

    m_start = new My_button(3, this);
    m_start->setImage(QStringLiteral(":images/new/btn_start_update.png"));
    m_start->move((kUpdaterPageWidth - m_start->width()) / 2, 200);

    m_detail = new Down_loading_show_waiting_detail(this);
    m_detail->move(67, 11);
    m_detail->hide();

    connect(m_moreDetail, &My_button::clicked, this, &Down_loading_show_waiting::slot_btn_more_detail_clicked);
}

void Down_loading_show_waiting::SetNotes(const QStringList &lines)
{
    for (int i = 0; i < lines.size() && i <= 5; ++i) {
        QString s = ThisStringCommon::ElideText(lines.at(i), kNoteWidth);
        if (i > 0)
            s = QStringLiteral("%1.").arg(i) + s;
        if (i == 0)
            m_version->setText(QStringLiteral("已检测到最新版本") + s);
        else if (i <= 3)
            m_notes[i - 1]->setText(s);
    }
    m_moreDetail->setVisible(lines.size() > 4);
    m_detail->AddLines(lines);
}

void Down_loading_show_waiting::slot_btn_more_detail_clicked()
{
    m_detail->setVisible(m_detail->isHidden());
    if (!m_detail->isHidden())
        m_detail->raise();
}
