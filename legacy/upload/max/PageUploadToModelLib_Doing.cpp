#include "legacy/upload/max/PageUploadToModelLib_Doing.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "app/helpers/MessageAsker.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>

namespace {

const int kColumnWidth = 260;


const int kLineLength = 40;

MyButtonAlphaBack *PanelButton(QWidget *panel, const QString &text, const char *enter, const char *leave)
{
    const QString style =
        QStringLiteral(".MyButtonAlphaBack{background: rgb(%1);border:1px solid rgb(150,149,146);border-radius: 3px;}");
    auto *button = new MyButtonAlphaBack(panel, 1, true);
    button->setStyles(style.arg(QLatin1String(enter)), style.arg(QLatin1String(leave)));
    button->setTextStyle(QStringLiteral("color: rgb(51,51,51);"));
    button->setShadowOffset(1, 1);
    button->setFixedSize(70, 26);
    button->setText(text);
    return button;
}

QWidget *DoingSeparator(QWidget *parent)
{
    auto *line = new QWidget(parent);
    line->setFixedHeight(1);
    ThisWidgetCommon::SetBackgroundColor(line, 27, 50, 128, 0);
    return line;
}

} // namespace

PageUploadToModelLib_Doing::PageUploadToModelLib_Doing(QWidget *parent)
    : QWidget(parent)
{
    setupUi();
}

void PageUploadToModelLib_Doing::setupUi()
{
    ThisWidgetCommon::SetBackgroundColorAlpha(this, 5, 5, 5, 180, 0);
    auto *grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(grid);
    grid->setRowStretch(0, 1);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);

    m_panel = new QWidget(this);
    m_panel->setFixedSize(280, 330);
    ThisWidgetCommon::SetBackgroundColor(m_panel, 250, 250, 250, 0);
    grid->addWidget(m_panel, 1, 1);

    auto *inner = new QGridLayout(m_panel);
    ThisWidgetCommon::ZeroGridLayout(inner);
    inner->setColumnMinimumWidth(0, 10);
    inner->setColumnMinimumWidth(2, 10);
    inner->setColumnStretch(1, 1);

    m_directory = new QLabel(QStringLiteral("目录：---"), m_panel);
    // The panel is 280 wide with 10-pixel margins: its texts and the bar
    // take the 260 pixels between them, not the panel's whole width.
    m_directory->setFixedSize(kColumnWidth, 60);
    m_directory->setWordWrap(true);
    m_directory->setTextFormat(Qt::PlainText);
    m_progress = new QProgressBar(m_panel);
    m_progress->setFixedSize(kColumnWidth, 12);
    m_progress->setStyleSheet(QStringLiteral(
        "QProgressBar{border:1px solid rgb(34,119,227);border-radius:2px;background-image:url(:images/voq/"
        "tranfer_history/bg_progress_back.png);text-align:center;}QProgressBar::chunk {background-image:url(:images/"
        "voq/tranfer_history/bg_progress_chunk.png);}"));
    m_count = new QLabel(QStringLiteral("--/---"), m_panel);
    m_status = new QLabel(QStringLiteral("正在上传：---"), m_panel);
    m_status->setTextFormat(Qt::PlainText);  // file names and the server's answers
    m_status->setFixedSize(kColumnWidth, 70);
    m_status->setWordWrap(true);
    m_pause = PanelButton(m_panel, QStringLiteral("开始"), "97,172,45", "161,203,136");
    m_stop = PanelButton(m_panel, QStringLiteral("终止"), "203,59,68", "223,164,167");
    m_log = PanelButton(m_panel, QStringLiteral("打开日志"), "230,239,254", "251,252,253");

    const int heights[] = {60, 10, 50, 30, 70, 10, 10, 0, 10, 10, 0, 10};
    for (int row = 0; row < 12; ++row)
        inner->setRowMinimumHeight(row, heights[row]);
    inner->setRowStretch(12, 1);
    inner->addWidget(m_directory, 0, 1);
    inner->addWidget(DoingSeparator(m_panel), 1, 1);
    inner->addWidget(m_progress, 2, 1, Qt::AlignBottom | Qt::AlignHCenter);
    inner->addWidget(m_count, 3, 1);
    inner->addWidget(m_status, 4, 1);
    inner->addWidget(DoingSeparator(m_panel), 5, 1);
    inner->addWidget(m_pause, 7, 1, Qt::AlignLeft);
    inner->addWidget(m_stop, 7, 1, Qt::AlignRight);
    inner->addWidget(DoingSeparator(m_panel), 8, 1);
    inner->addWidget(m_log, 9, 1, Qt::AlignRight);

    connect(m_pause, SIGNAL(clicked()), this, SLOT(slot_btn_pause_continue_clicked()));
    connect(m_stop, SIGNAL(clicked()), this, SLOT(slot_btn_cancel_finish_clicked()));
}

QString PageUploadToModelLib_Doing::InsertLineBreaks(QString text)
{
    const int breaks = text.size() / kLineLength;
    for (int k = 1; k <= breaks; ++k)
        text.insert(kLineLength * k, QStringLiteral("\r\n"));
    return text;
}

void PageUploadToModelLib_Doing::SetDirectory(const QString &folder)
{
    m_directory->setText(QStringLiteral("目录：%1").arg(InsertLineBreaks(folder)));
}

void PageUploadToModelLib_Doing::Start(const QString &folder)
{
    SetDirectory(folder);
    m_status->setText(QStringLiteral("正在上传：---"));
    paused = true;
    finished = false;
    m_pause->setText(QStringLiteral("开始"));
    m_pause->show();
    m_stop->setText(QStringLiteral("终止"));
    show();
    raise();
}

void PageUploadToModelLib_Doing::slot_refresh_ctg_list()
{
}

void PageUploadToModelLib_Doing::slot_update_progress(int done, int total, QString name)
{
    m_progress->setRange(0, total);
    m_progress->setValue(done);
    m_count->setText(QStringLiteral("%1/%2").arg(done).arg(total));
    if (done < total) {
        m_status->setText(QStringLiteral("正在上传：%1").arg(InsertLineBreaks(name)));
        return;
    }
    End(QStringLiteral("上传结束！"));
}

void PageUploadToModelLib_Doing::slot_btn_pause_continue_clicked()
{
    paused = !paused;
    if (paused) {
        m_pause->setText(QStringLiteral("继续"));
        return;
    }
    m_pause->setText(QStringLiteral("暂停"));
    m_stop->show();
}

void PageUploadToModelLib_Doing::slot_btn_cancel_finish_clicked()
{
    if (finished) {
        hide();
        return;
    }
    MessageQuestion question;
    question.icon = MessageQuestion::Question;
    question.title = QStringLiteral("确认:");
    question.text = QStringLiteral("确定要终止本次上传任务?");
    question.buttons << QStringLiteral("Yes") << QStringLiteral("Cancel");
    question.escapeButton = 1;
    if (MessageAsker::Ask(question) == 1)
        return;
    End(QStringLiteral("上传终止！"));
}

void PageUploadToModelLib_Doing::End(const QString &status)
{
    m_status->setText(status);
    finished = true;
    m_stop->setText(QStringLiteral("完成"));
    m_pause->hide();
}
