#include "shell/news/PushMwssageWidget.h"

#include "app/helpers/KeptPictures.h"
#include "app/helpers/ThisImageCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "drivers/news/PushMessage_DataDriver.h"
#include "platform/WorkArea.h"
#include "shell/UiDriverManager.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/controls/LabelPictureLoader.h"
#include "widgets/kit/labels/C_TextButton_A.h"

#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QTimerEvent>

namespace {

// Longer texts keep limit - 2 characters and end in "...".
QString CutText(const QString &text, int limit)
{
    if (text.length() <= limit)
        return text;
    return text.left(limit - 2) + QStringLiteral("...");
}

} // namespace

PushMwssageWidget::PushMwssageWidget(QWidget *parent)
    : QWidget(nullptr), m_parent(parent)
{
    setFixedSize(252, 172);
    setWindowFlags(Qt::FramelessWindowHint);
    setWindowIcon(KeptPictures::Icon(QStringLiteral(":/images/voq/voq.ico")));
    setWindowTitle(tr("VOQ"));
    m_workArea = WorkArea::Available();
    move(m_workArea.width() - 252 - 8, m_workArea.height() - 172 - 8);
    ThisImageCommon::SetRoundedMask(this, 3);

    m_outerGrid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_outerGrid);
    for (int i : {0, 2}) {
        m_outerGrid->setColumnMinimumWidth(i, 2);
        m_outerGrid->setRowMinimumHeight(i, 2);
        m_outerGrid->setColumnStretch(i, 0);
        m_outerGrid->setRowStretch(i, 0);
    }
    m_outerGrid->setColumnStretch(1, 1);
    m_outerGrid->setRowStretch(1, 1);
    m_columnGrid = new QGridLayout();
    ThisWidgetCommon::ZeroGridLayout(m_columnGrid);
    m_outerGrid->addLayout(m_columnGrid, 1, 1);
    m_columnGrid->setRowMinimumHeight(0, 30);
    m_columnGrid->setRowMinimumHeight(2, 40);
    m_columnGrid->setRowStretch(0, 0);
    m_columnGrid->setRowStretch(1, 1);
    m_columnGrid->setRowStretch(2, 0);

    m_background = new QWidget(this);
    m_background->setStyleSheet(QStringLiteral("background:rgb(255,248,242);border:1px solid gray;border-radius:3px"));
    m_background->setFixedSize(252, 172);
    m_background->setGeometry(0, 0, 252, 172);
    m_background->lower();

    m_header = new QWidget(this);
    m_header->setStyleSheet(QStringLiteral("background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1,stop: 0.2 "
                                           "rgba(54,178,230,230),stop: 1 rgba(255,255,255,1));\t\t\t\t\t\t   "
                                           "border-top-left-radius:3px;border-top-right-radius:3px"));
    m_columnGrid->addWidget(m_header, 0, 0);
    m_headerTitle = new QLabel(m_header);
    m_headerTitle->setStyleSheet(QStringLiteral("color:rgb(253,253,253);"));
    m_headerTitle->setText(QStringLiteral("Quorvan中国"));
    m_headerTitle->setGeometry(5, 6, 48, 18);
    m_btnClose = new My_button(2, m_header);
    m_btnClose->setImage(QStringLiteral(":/images/voq/common/btn_close_window_1.png"));
    m_btnClose->setGeometry(213, 1, 36, 21);

    m_body = new QWidget(this);
    m_columnGrid->addWidget(m_body, 1, 0);
    m_bodyGrid = new QGridLayout(m_body);
    ThisWidgetCommon::ZeroGridLayout(m_bodyGrid);
    for (int i : {0, 2, 4})
        m_bodyGrid->setColumnMinimumWidth(i, 10);
    for (int i = 0; i < 5; ++i)
        m_bodyGrid->setColumnStretch(i, i == 3 ? 1 : 0);
    m_picture = new My_button(1, nullptr);
    m_picture->setImage(QStringLiteral(":/images/voq/hotnews/bg_push_picture.png"));
    m_bodyGrid->addWidget(m_picture, 0, 1);
    m_textGrid = new QGridLayout();
    ThisWidgetCommon::ZeroGridLayout(m_textGrid);
    m_bodyGrid->addLayout(m_textGrid, 0, 3);
    m_textGrid->setRowMinimumHeight(0, 5);
    m_textGrid->setRowMinimumHeight(2, 5);
    for (int i = 0; i < 4; ++i)
        m_textGrid->setRowStretch(i, i == 3 ? 1 : 0);
    m_title = new C_TextButton_A(nullptr);
    m_title->setStyleSheet(QStringLiteral("color:rgb(26,77,108);font:bold;"));
    m_title->setText(QStringLiteral("Quorvan资讯"));
    m_textGrid->addWidget(m_title, 1, 0, Qt::AlignCenter);
    m_summary = new C_TextButton_A(nullptr);
    m_summary->setStyleSheet(QStringLiteral("color:rgb(26,77,108);"));
    m_summary->setWordWrap(true);
    m_summary->setText(QStringLiteral("暂无新消息"));
    m_textGrid->addWidget(m_summary, 3, 0, Qt::AlignTop);

    m_footer = new QWidget(this);
    m_columnGrid->addWidget(m_footer, 2, 0);
    m_footerLine = new QLabel(m_footer);
    m_footerLine->setFixedSize(238, 2);
    m_footerLine->setStyleSheet(QStringLiteral("border-top:1px solid lightgray;"));
    m_footerLine->setGeometry(5, 0, 238, 2);
    m_btnView = new MyButtonAlphaBack(m_footer, 1, true);
    m_btnView->setStyles(QString(), QString());
    m_btnView->setIcon(QStringLiteral(":/images/voq/common/icon_search.png"));
    m_btnView->setText(QStringLiteral("查看"));
    m_btnView->setToolTipText(QStringLiteral("点击查看详情"));
    m_btnView->setFixedSize(60, 24);
    m_btnView->setGeometry(180, 8, 60, 24);

    connect(m_btnView, &MyButtonAlphaBack::clicked, this, &PushMwssageWidget::slot_open_msg_on_web);
    connect(m_title, &C_TextButton::clicked, this, &PushMwssageWidget::slot_open_msg_on_web);
    connect(m_summary, &C_TextButton::clicked, this, &PushMwssageWidget::slot_open_msg_on_web);
    connect(m_btnClose, &My_button::clicked, this, &PushMwssageWidget::slot_btn_close);

    MMSCMibSingleton<UiDriverManager>::instance()->RegisterUi(this, UiDriverManager::UiPushToast);
}

PushMwssageWidget::~PushMwssageWidget()
{
    if (m_retryTimerId != 0)
        killTimer(m_retryTimerId);
}

void PushMwssageWidget::Refresh()
{
    const QString picture = MMSCMibSingleton<PushMessage_DataDriver>::instance()->GetPicturePath();
    if (picture.isEmpty()) {
        m_picture->hide();
        ShowMessage(18);
        return;
    }
    // The toast waits for its picture, read and decoded off the GUI thread.
    LabelPictureLoader::Show(m_picture, 80, 90, picture, LabelPictureLoader::Square(), [this](bool shown) {
        if (!shown) {
            // Not downloaded yet or unreadable: asked again later.
            ArmRetry();
            return;
        }
        m_picture->show();
        ShowMessage(11);
    });
}

void PushMwssageWidget::ShowMessage(int titleLimit)
{
    const int summaryLimit = 40;
    PushMessage_DataDriver *driver = MMSCMibSingleton<PushMessage_DataDriver>::instance();
    m_title->setText(CutText(driver->GetTitle(), titleLimit));
    m_summary->setText(CutText(driver->GetSummary(), summaryLimit));
    showNormal();
}

void PushMwssageWidget::ArmRetry()
{
    if (m_retryTimerId != 0)
        killTimer(m_retryTimerId);
    m_retryTimerId = startTimer(kRetryMs);
}

void PushMwssageWidget::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_retryTimerId || m_retryTimerId == 0) {
        QWidget::timerEvent(event);
        return;
    }
    killTimer(m_retryTimerId);
    m_retryTimerId = 0;
    Refresh();
}

void PushMwssageWidget::slot_open_msg_on_web()
{
    PushMessage_DataDriver *driver = MMSCMibSingleton<PushMessage_DataDriver>::instance();
    const QString url = driver->GetUrl();
    if (!url.isEmpty())
        ThisWidgetCommon::OpenWebUrl(QUrl(url), QStringLiteral("PushMwssageWidget::slot_open_msg_on_web"));
    hide();
    driver->SetNewsRead(driver->GetNewsId());
    // The unread count's reload is the hub's; by name, so a hub without it
    // leaves the count as it is.
    QMetaObject::invokeMethod(MMSCMibSingleton<UiDriverManager>::instance(), "Slot_reload_unread_user_new_count");
}

void PushMwssageWidget::slot_btn_close()
{
    hide();
}
