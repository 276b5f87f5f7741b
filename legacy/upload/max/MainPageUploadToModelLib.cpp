#include "legacy/upload/max/MainPageUploadToModelLib.h"

#include "app/FileLogger.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "data/records/MenuItemDataModel.h"
#include "legacy/upload/WindowUploadToolFrame.h"
#include "legacy/upload/categories/MainPageUploadToModelLibMenu.h"
#include "legacy/upload/categories/PageUploadToModelLibMenuChoosedDisplay.h"
#include "legacy/upload/max/PageUploadToModelLib_Doing.h"
#include "platform/Drives.h"
#include "shell/UiDriverManager.h"
#include "app/helpers/MessageAsker.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"
#include "widgets/kit/controls/MyCheckBox.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QLineEdit>
#include <QResizeEvent>

namespace {

const int kPageUiId = 317;

QWidget *UploadSeparator(QWidget *page)
{
    auto *line = new QWidget(page);
    line->setFixedHeight(2);
    ThisWidgetCommon::SetBackgroundColor(line, 27, 50, 128, 0);
    return line;
}

void Notice(const QString &text)
{
    MessageQuestion question;
    question.icon = MessageQuestion::Question;
    question.title = QStringLiteral("提示");
    question.text = text;
    question.buttons << QStringLiteral("确定");
    question.escapeButton = 0;
    MessageAsker::Ask(question);
}

} // namespace

MainPageUploadToModelLib::MainPageUploadToModelLib(QWidget *parent)
    : QWidget(parent)
{
    setupUi();
    MMSCMibSingleton<UiDriverManager>::instance()->RegisterUi(this, kPageUiId);
}

void MainPageUploadToModelLib::setupUi()
{
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);
    m_chooseDir = WindowUploadToolFrame::BottomButton(this, QStringLiteral("选择目录："));
    m_clear = WindowUploadToolFrame::BottomButton(this, QStringLiteral("清空选择"));
    m_start = WindowUploadToolFrame::BottomButton(this, QStringLiteral("开始上传"));
    m_directory = new QLineEdit(this);
    m_directory->setEnabled(false);
    m_directory->setFixedHeight(26);
    m_directory->setPlaceholderText(QStringLiteral("请选择目录..."));
    m_directory->setStyleSheet(
        QStringLiteral("background:transparent;border: 1px solid rgb(150,149,146);border-radius: 3px;"));
    m_subFolders = new MyCheckBox(QStringLiteral(":/images/voq/usersetting/btn_check_choose.png"), this);
    m_subFolders->setText(QStringLiteral("包括子目录<最多三层>"));
    m_topSeparator = UploadSeparator(this);
    m_bottomSeparator = UploadSeparator(this);
    m_chooser = new MainPageUploadToModelLibMenu(this);
    m_display = new PageUploadToModelLibMenuChoosedDisplay(this);

    auto *grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(grid);
    grid->setColumnMinimumWidth(0, 10);
    grid->setColumnMinimumWidth(1, 120);
    grid->setColumnStretch(2, 1);
    grid->setColumnMinimumWidth(3, 10);
    const int heights[] = {30, 40, 30, 20, 300, 10, 25, 25, 30};
    for (int row = 0; row < 9; ++row)
        grid->setRowMinimumHeight(row, heights[row]);
    grid->setRowStretch(4, 1);
    grid->addWidget(m_chooseDir, 1, 1, Qt::AlignTop);
    grid->addWidget(m_directory, 1, 2, Qt::AlignTop);
    grid->addWidget(m_subFolders, 2, 1, Qt::AlignTop);
    grid->addWidget(m_topSeparator, 3, 1, 1, 2, Qt::AlignTop);
    auto *choice = new QGridLayout;
    ThisWidgetCommon::ZeroGridLayout(choice);
    choice->addWidget(m_chooser, 0, 0);
    choice->setColumnMinimumWidth(1, 50);
    choice->addWidget(m_display, 0, 2);
    choice->setColumnStretch(2, 1);
    grid->addLayout(choice, 4, 1, 1, 2);
    grid->addWidget(m_bottomSeparator, 6, 1, 1, 2);
    grid->addWidget(m_clear, 7, 1);
    grid->addWidget(m_start, 7, 2, Qt::AlignRight);

    m_doing = new PageUploadToModelLib_Doing(this);
    m_doing->setGeometry(0, 0, width(), height());
    m_doing->raise();
    m_doing->hide();

    connect(m_chooser, SIGNAL(signal_display_menu_item_name(int, QString)), m_display,
            SLOT(slot_display_menu_item_name(int, QString)), Qt::QueuedConnection);
    connect(m_chooseDir, SIGNAL(clicked()), this, SLOT(slot_btn_choose_dir_clicked()));
    connect(m_clear, SIGNAL(clicked()), this, SLOT(slot_btn_clear_set_clicked()));
    connect(m_start, SIGNAL(clicked()), this, SLOT(slot_btn_do_upload()));
    connect(m_subFolders, SIGNAL(signal_btn_clicked(bool)), this, SLOT(slot_check_is_need_sub_dir(bool)));
}

void MainPageUploadToModelLib::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_doing->setGeometry(0, 0, event->size().width(), event->size().height());
}

void MainPageUploadToModelLib::slot_refresh_ctg_list()
{
    m_chooser->ShowFirstLevel(true);
}

void MainPageUploadToModelLib::slot_btn_choose_dir_clicked()
{
    // "C:" is the drive the root file system stands for.
    QString folder = MessageAsker::PickFolder(nullptr, QStringLiteral("选择目录:"), Drives::ToLocalPath(QStringLiteral("C:/")));
    if (folder.isEmpty())
        return;
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    m_directory->setText(folder + QLatin1Char('/'));
}

void MainPageUploadToModelLib::slot_btn_clear_set_clicked()
{
    Notice(QStringLiteral("应该 执行 清空选择 了；测试"));
}

void MainPageUploadToModelLib::slot_check_is_need_sub_dir(bool)
{
}

void MainPageUploadToModelLib::slot_btn_do_upload()
{
    LogInfo(QStringLiteral("应该 执行上传了"));
    const QString folder = m_directory->text();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        Notice(QStringLiteral("选择的目录无效，请检查后再试"));
        return;
    }
    MenuItemDataModel *item = m_chooser->GetCurrentItem();
    if (item && !item->HasChildren()) {
        m_doing->Start(folder);
        return;
    }
    Notice(QStringLiteral("请继续选择分类。(分类必须选择到最后一级)"));
}
