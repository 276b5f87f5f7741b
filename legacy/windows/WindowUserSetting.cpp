/*
 * Shows the user's settings and passes each change on as it is made. ReloadSettings fills the
 * controls from the stored values; until it has run, the folder field is empty and the checks are
 * off. The toggles use state 1 for off and 2 for on, and their slots hand over the new value.
 * Changing the model folder moves the files first and stores the new path only after that
 * succeeded. Restoring thumbnails starts a helper program and goes on from whichever comes first:
 * its end, its failure to start or the time limit.
 */
#include "legacy/windows/WindowUserSetting.h"

#include "app/AppPaths.h"
#include "app/FileLogger.h"
#include "app/MMSCMibSingleton.h"
#include "app/UserConfig.h"
#include "app/helpers/ThisSystemCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "drivers/settings/UserSetting_DataDriver.h"
#include "legacy/windows/SideWindowFrame.h"
#include "legacy/windows/WindowUserSetting_Head.h"
#include "platform/ConsoleProcess.h"
#include "platform/ProcessTable.h"
#include "shell/UiDriverManager.h"
#include "app/helpers/MessageAsker.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"
#include "widgets/kit/buttons/My_button_Style_B.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

const int kThumbCleanerWaitMs = 30000;
const char kCheckStrip[] = ":/images/voq/usersetting/btn_check_choose.png";
const char kHeadingStyle[] = "color:rgb(68,68,68);font:bold 12px;";
const char kLabelStyle[] = "color: rgb(51,51,51);";

QLabel *TextLabel(QWidget *parent, const QString &text, const char *style)
{
    auto *label = new QLabel(text, parent);
    label->setStyleSheet(QString::fromLatin1(style));
    return label;
}

My_button_Style_B *Check(QWidget *parent)
{
    auto *check = new My_button_Style_B(2, parent);
    check->setImage(QString::fromLatin1(kCheckStrip));
    check->setState(1);
    return check;
}

// The result can be null and has to be checked, as in ReloadLoginSwitches, which then shows both
// switches as off.
UserConfig *Config()
{
    return MMSCMibSingleton<UiDriverManager>::instance()->GetUserConfig();
}

} // namespace

WindowUserSetting::WindowUserSetting(QWidget *parent) : MoveWidget_Base(parent)
{
    setupUi();
    // Registered only once the controls exist, so that a call coming in through the hub finds none
    // of them null.
    MMSCMibSingleton<UiDriverManager>::instance()->RegisterUi(this, UiDriverManager::UiSettingsWindow);
}

MyButtonAlphaBack *WindowUserSetting::TextButton(QWidget *parent, const QString &text, int width, int height)
{
    auto *button = new MyButtonAlphaBack(parent, 1, true);
    button->setShadowOffset(1, 1);
    button->setStyles(QStringLiteral(".MyButtonAlphaBack{background: rgb(230,239,254);border:1px solid "
                                     "rgb(150,149,146);border-radius: 3px;}"),
                      QStringLiteral(".MyButtonAlphaBack{background: rgb(251,252,253);border:1px solid "
                                     "rgb(150,149,146);border-radius: 3px;}"));
    button->setTextStyle(QStringLiteral("color: rgb(51,51,51);"));
    button->setText(text);
    button->setFixedSize(width, height);
    return button;
}

void WindowUserSetting::setupUi()
{
    SideWindowFrame::Place(this, m_width, m_height, QStringLiteral("用户设置"));

    m_outerGrid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_outerGrid);
    m_head = new WindowUserSetting_Head(this);
    m_outerGrid->addWidget(m_head, 0, 0);

    QGridLayout *middleGrid = SideWindowFrame::Middle(this, &m_middle, &m_leftBorder, &m_rightBorder);
    m_content = new QWidget(m_middle);
    middleGrid->addWidget(m_content, 0, 1);
    m_outerGrid->addWidget(m_middle, 1, 0);

    m_bottom = new QWidget(this);
    ThisWidgetCommon::SetBackgroundPixmap(m_bottom, QStringLiteral(":images/voq/usersetting/bg_setting_bottom.png"), 0,
                                          true);
    m_outerGrid->addWidget(m_bottom, 2, 0);
    m_outerGrid->setRowStretch(0, 0);
    m_outerGrid->setRowStretch(1, 1);
    m_outerGrid->setRowStretch(2, 0);

    // The lower group is placed from the window height: at 400 the line sits at y 275 and the
    // restore button covers 280 to 320 of m_content.
    const int h = m_height;
    TextLabel(m_content, QStringLiteral("模型管理："), kHeadingStyle)->setGeometry(30, 24, 65, 26);
    // The texts read whole: a label narrower than its text grows into the
    // free room after it.
    QLabel *folderText = TextLabel(m_content, QStringLiteral("默认把下载的模型保存到此文件夹中："),
                                   "color:rgb(68,68,68);font:12px;");
    folderText->setGeometry(110, 24, 200, 26);
    ThisWidgetCommon::WidenToText(folderText);
    m_folderEdit = new QLineEdit(m_content);
    // Disabled, so the text changes only through ReloadSettings. The folder slots rely on that and
    // read the current folder back from here.
    m_folderEdit->setEnabled(false);
    m_folderEdit->setGeometry(110, 55, 415, 26);
    m_changeDir = TextButton(m_content, QStringLiteral("更改目录"), 70, 26);
    m_changeDir->move(110, 95);
    m_openDir = TextButton(m_content, QStringLiteral("打开文件夹"), 80, 26);
    m_openDir->move(189, 95);

    TextLabel(m_content, QStringLiteral("登录设置："), kHeadingStyle)->setGeometry(30, 184, 65, 26);
    m_autoStart = Check(m_content);
    m_autoStart->setGeometry(110, 189, 16, 16);
    QLabel *autoStartText = TextLabel(m_content, QStringLiteral("开机启动"), kLabelStyle);
    autoStartText->setGeometry(135, 189, 50, 15);
    ThisWidgetCommon::WidenToText(autoStartText);
    m_rememberPassword = Check(m_content);
    m_rememberPassword->setGeometry(258, 189, 16, 16);
    QLabel *rememberText = TextLabel(m_content, QStringLiteral("记住密码"), kLabelStyle);
    rememberText->setGeometry(280, 189, 50, 15);
    ThisWidgetCommon::WidenToText(rememberText);

    auto *line = new QWidget(m_content);
    line->setAttribute(Qt::WA_StyledBackground, true);
    line->setStyleSheet(QStringLiteral("border-top:1px solid rgb(213,213,213);border-bottom:1px solid rgb(250,250,250);"));
    line->move(30, h - 125);
    line->setFixedSize(500, 2);
    m_revertThumb = new QPushButton(QStringLiteral("恢复64位系统缩略图显示(适用SketchUp 2015 64bit)"), m_content);
    m_revertThumb->setGeometry(30, h - 120, 350, 40);

    // This heading lies at y 305 to 325 and so overlaps the restore button, which ends at 320.
    // Showing both would need new positions.
    m_desktopHeading = TextLabel(m_content, QStringLiteral("设计师桌面功能"), kHeadingStyle);
    m_desktopHeading->setGeometry(30, h - 95, 350, 20);
    m_activeDesktop = Check(m_content);
    m_activeDesktop->setGeometry(380, h - 93, 16, 16);
    m_desktopLabel = TextLabel(m_content, QStringLiteral("跟随客户端软件启动"), kLabelStyle);
    m_desktopLabel->setGeometry(400, h - 93, 120, 15);
    m_thumbHeading = TextLabel(m_content, QStringLiteral("64位缩略图显示（由缩略图助手提供）"), kHeadingStyle);
    m_thumbHelper = Check(m_content);
    m_thumbLabel = TextLabel(m_content, QStringLiteral("启用(不适用SK2015)"), kLabelStyle);

    m_close = TextButton(m_bottom, QStringLiteral("关闭"), 70, 26);
    m_close->move(490, 8);

    connect(m_close, &MyButtonAlphaBack::clicked, this, &WindowUserSetting::slot_btn_window_close_clicked);
    connect(m_changeDir, &MyButtonAlphaBack::clicked, this, &WindowUserSetting::slot_btn_change_dir);
    connect(m_openDir, &MyButtonAlphaBack::clicked, this, &WindowUserSetting::slot_btn_open_dir);
    connect(m_autoStart, &My_button::clicked, this, &WindowUserSetting::slot_click_auto_start);
    connect(m_rememberPassword, &My_button::clicked, this, &WindowUserSetting::slot_click_remember_password);
    connect(m_activeDesktop, &My_button::clicked, this, &WindowUserSetting::slot_click_btn_voq_active_desktop_on_off);
    connect(m_revertThumb, &QPushButton::clicked, this, &WindowUserSetting::slot_click_qpb_revert_thumb_func);

    // Hidden but kept alive: ReloadSettings still sets the state of m_activeDesktop, so that
    // pointer must stay valid.
    for (QWidget *hidden : std::initializer_list<QWidget *>{m_thumbHeading, m_thumbHelper, m_thumbLabel,
                                                            m_desktopHeading, m_activeDesktop, m_desktopLabel})
        hidden->hide();
}

void WindowUserSetting::ReloadSettings()
{
    UserSetting_DataDriver *settings = MMSCMibSingleton<UserSetting_DataDriver>::instance();
    m_folderEdit->setText(settings->GetModelDownloadDir());
    m_activeDesktop->setState(settings->GetActiveDesktopSwitch() == 1 ? 1 : 2);
    ReloadLoginSwitches();
}

void WindowUserSetting::ReloadLoginSwitches()
{
    UserConfig *config = Config();
    m_rememberPassword->setState(config && config->IsAutoLogin() ? 2 : 1);
    m_autoStart->setState(config && config->IsAutoStart() ? 2 : 1);
}

// For example, "D:\" becomes "D:/", is shorter than 4 and turns into "D:/VOQVR_Store//";
// "D:\Models" becomes "D:/Models/". The last slash is added without a look at the end, so a result
// can end in two and should be compared with SameFolder, not as text. An empty text would become
// "/VOQVR_Store//", so the caller has to turn it away first.
QString WindowUserSetting::ModelFolderOf(const QString &picked)
{
    QString folder = picked;
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (folder.size() < 4) {
        if (!folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
        folder += QStringLiteral("VOQVR_Store/");
    }
    return folder + QLatin1Char('/');
}

bool WindowUserSetting::SameFolder(const QString &a, const QString &b)
{
    // An existing path is resolved through links, a missing one is only made absolute and cleaned,
    // so "D:/Models//" and "D:\Models" compare equal.
    auto clean = [](const QString &path) {
        QString text = path;
        text.replace(QLatin1Char('\\'), QLatin1Char('/'));
        const QFileInfo info(text);
        const QString canonical = info.exists() ? info.canonicalFilePath() : QString();
        return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
    };
    // An empty text matches nothing, not even another empty one.
    return !a.isEmpty() && !b.isEmpty() && clean(a) == clean(b);
}

void WindowUserSetting::slot_btn_window_minimize_clicked()
{
    showMinimized();
}

void WindowUserSetting::slot_btn_window_close_clicked()
{
    // The object lives on, so a running thumbnail restore still gets to its remaining steps while
    // the window is hidden.
    hide();
}

void WindowUserSetting::slot_btn_change_dir()
{
    const QString oldFolder = m_folderEdit->text();
    const QString picked = MessageAsker::PickFolder(this, QStringLiteral("选择默认下载目录"), oldFolder);
    if (picked.isEmpty())
        return;
    // Both forms are compared below. With "D:/VOQVR_Store//" as the old folder, picking "D:/" is
    // caught by the new name only; with "D:/" itself as the old one, by the picked name only,
    // which stops a move into its own subfolder.
    const QString newFolder = ModelFolderOf(picked);
    // Moving the folder onto itself would copy every file over itself.
    if (SameFolder(picked, oldFolder) || SameFolder(newFolder, oldFolder)) {
        LogWarn(QStringLiteral("WindowUserSetting::slot_btn_change_dir:the new folder is the old one:%1").arg(picked));
        MessageAsker::Warn(QStringLiteral("错误"), QStringLiteral("变更默认下载目录失败！文件复制失败！"));
        return;
    }
    MessageQuestion question;
    question.icon = MessageQuestion::Warning;
    question.title = QStringLiteral("提示");
    question.text = QStringLiteral("旧目录下的模型文件将被迁移到新目录下，该操作不可逆，是否继续？");
    question.buttons = QStringList{QStringLiteral("确定"), QStringLiteral("取消")};
    // Index 1, cancel, is both the default and the escape choice, and any answer but 0 leaves
    // everything as it was.
    question.defaultButton = 1;
    question.escapeButton = 1;
    if (MessageAsker::Ask(question) != 0)
        return;

    UserSetting_DataDriver *settings = MMSCMibSingleton<UserSetting_DataDriver>::instance();
    if (!settings->MoveModelDownloadDir(newFolder, oldFolder)) {
        MessageAsker::Warn(QStringLiteral("错误"), QStringLiteral("变更默认下载目录失败！文件复制失败！"));
        return;
    }
    // Stored only after the move, so a failure leaves the old path in force. The downloader is
    // told once the new path is stored, and the reload puts it into the field, where the next
    // change reads it as the old folder.
    settings->SetModelDownloadDir(newFolder);
    MMSCMibSingleton<UiDriverManager>::instance()->ChangeSkpDownloaderSavePath();
    ReloadSettings();
}

void WindowUserSetting::slot_btn_open_dir()
{
    if (!m_folderEdit->text().isEmpty())
        ThisWidgetCommon::OpenLocalFile(m_folderEdit->text());
}

void WindowUserSetting::slot_click_auto_start()
{
    ThisSystemCommon system;
    UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
    if (m_autoStart->state() == 1) {
        m_autoStart->setState(2);
        // The hub's flag follows only a system call that succeeded, so it does not record a start
        // entry that could not be written or removed.
        if (system.SetAutoStart())
            hub->SetAutoStart(true);
    } else {
        m_autoStart->setState(1);
        if (system.RemoveAutoStart())
            hub->SetAutoStart(false);
    }
}

void WindowUserSetting::slot_click_remember_password()
{
    const bool wasOff = m_rememberPassword->state() == 1;
    m_rememberPassword->setState(wasOff ? 2 : 1);
    MMSCMibSingleton<UiDriverManager>::instance()->SetAutoLogin(wasOff);
}

void WindowUserSetting::slot_click_btn_thumb_func_on_off()
{
    const bool wasOff = m_thumbHelper->state() == 1;
    m_thumbHelper->setState(wasOff ? 2 : 1);
    // The button's new state is what gets stored: coming from off, 2 is saved and the helper is
    // switched with true.
    MMSCMibSingleton<UserSetting_DataDriver>::instance()->SetThumbFuncSwitch(m_thumbHelper->state());
    MMSCMibSingleton<UiDriverManager>::instance()->SwitchThumbnailHelper(wasOff);
}

void WindowUserSetting::slot_click_btn_voq_active_desktop_on_off()
{
    m_activeDesktop->setState(m_activeDesktop->state() == 1 ? 2 : 1);
    MMSCMibSingleton<UserSetting_DataDriver>::instance()->SetActiveDesktopSwitch(m_activeDesktop->state());
}

QString WindowUserSetting::RevertStepsFile()
{
    // The relative path is appended as it is, so ProgramDir() has to end with a separator.
    return ProgramDir() + QStringLiteral("etc/恢复64位缩略图剩余步骤.txt");
}

// The helper runs without blocking the window: its end (or its failure to
// start, or the 30 s limit) leads to the remaining steps. Its work is the
// client's own: it ends with the client at the latest (ConsoleProcess).
void WindowUserSetting::slot_click_qpb_revert_thumb_func()
{
    if (m_thumbCleaner)
        return; // one restore at a time
    const QString program = ProgramDir() + ProcessTable::NativeExecutableName(QStringLiteral("VOQ_ThumbCleaner.exe"));
    m_thumbCleaner = new ConsoleProcess(this);
    auto *limit = new QTimer(m_thumbCleaner);
    limit->setSingleShot(true);
    ConsoleProcess *process = m_thumbCleaner;
    auto finish = [this, process] {
        // The end, a failed start and the limit all lead here, and only the first may count.
        // Setting m_thumbCleaner to null marks it as done; comparing with the captured pointer
        // also turns away a helper given up earlier that ends while a newer restore is running.
        if (m_thumbCleaner != process)
            return;
        m_thumbCleaner = nullptr;
        if (!process->isRunning()) {
            qDebug().noquote() << QString::fromLocal8Bit(process->readAll());
            // Deferred, because this can run inside a signal sent by the process object itself.
            process->deleteLater();
        } else {
            // Given up, not ended: the helper keeps running on its own until
            // it ends, or the client does.
            LogWarn(QStringLiteral("WindowUserSetting::slot_click_qpb_revert_thumb_func:the helper did not end in time"));
            // Detached from the window, which would otherwise delete it as a child when it goes
            // itself; from here the object deletes itself once finished.
            process->setParent(nullptr);
            connect(process, &ConsoleProcess::finished, process, &QObject::deleteLater);
        }
        FinishRevertThumb();
    };
    connect(process, &ConsoleProcess::finished, this, finish);
    connect(process, &ConsoleProcess::errorOccurred, this, [program, finish](QProcess::ProcessError error) {
        // A program that fails to start sends no finished(), so this has to complete the restore.
        // Other errors are left to finished() or the time limit.
        if (error != QProcess::FailedToStart)
            return;
        LogWarn(QStringLiteral("WindowUserSetting::slot_click_qpb_revert_thumb_func:could not start %1").arg(program));
        finish();
    });
    connect(limit, &QTimer::timeout, this, finish);
    limit->start(kThumbCleanerWaitMs);
    // Started last, with the connections and the timer in place, so that an immediate failure is
    // not missed.
    process->start(program, {QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("voq")});
}

// Runs after success, failure and timeout alike, so the signal says that the steps are through,
// not that the helper succeeded. m_thumbCleaner is already null here, so a listener may start
// another restore. A steps file that does not open is only logged.
void WindowUserSetting::FinishRevertThumb()
{
    qDebug() << "VOQ_ThumbCleaner.exe done";
    // The helper's view folder of the other system has no counterpart here.
    LogInfo(QStringLiteral("WindowUserSetting::slot_click_qpb_revert_thumb_func:skipped the folder "
                           "C:/WINDOWS/ServiceSKView/, which this system does not have"));
    if (!ThisWidgetCommon::OpenLocalFile(RevertStepsFile()))
        LogWarn(QStringLiteral("WindowUserSetting::slot_click_qpb_revert_thumb_func:could not open %1").arg(RevertStepsFile()));
    emit signal_revert_thumb_done();
}
