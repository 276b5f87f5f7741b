// The user settings window over the real settings driver, user configuration
// and local store in a temporary data folder: the rule that turns a picked
// folder into the model folder, moving the models (and refusing the old
// folder itself), the checks that follow the stored flags, the thumbnail
// restore with a recording stand-in helper, the shared title bar, and the
// hub's slot that makes the window once.
#include "app/AppPaths.h"
#include "app/UserConfig.h"
#include "data/session/CommonDataDriver.h"
#include "drivers/settings/UserSetting_DataDriver.h"
#include "legacy/windows/WindowUserSetting.h"
#include "legacy/windows/WindowUserSetting_Head.h"
#include "platform/AutoStartEntries.h"
#include "shell/UiDriverManager.h"
#include "store/LocalStoreDataDriver.h"
#include "support/AnsweringAsker.h"
#include "support/DataDirTest.h"
#include "support/WaitUntil.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/buttons/My_button_Style_B.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// Checks the settings window by clicking its controls and comparing what it shows with what the
// settings driver, the user configuration, the store and the disk then hold. The fixture puts both
// the data and the program folder into a temporary folder, and replaces the folder dialog and the
// opener of file addresses with its own. Question boxes are answered by an AnsweringAsker that a
// test creates before its click, and the texts it collected tell which boxes appeared and in what
// order. Moving the models is finished when the click returns, while the thumbnail restore reports
// through a signal and the store writes flags on its own thread, so those two need waiting.
void VoqInitResources();

namespace {

class SettingOpenRecorder : public QObject
{
    Q_OBJECT
public:
    // Kept as QUrl, so that the tests can compare local paths through toLocalFile().
    QList<QUrl> opened;
public slots:
    // Called by name through QDesktopServices, so the name and the single QUrl argument have to
    // stay as they are.
    void open(const QUrl &url) { opened << url; }
};

// The whole texts of the two boxes. A list of them tells the cases apart: kConfirm alone is a move
// that was asked about, kFailure alone a refusal before the question, and both a move that failed
// after it.
const QString kFailure = "变更默认下载目录失败！文件复制失败！";
const QString kConfirm = "旧目录下的模型文件将被迁移到新目录下，该操作不可逆，是否继续？";

class UserSettingWindowTest : public PrivateDataDirTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(PrivateDataDirTest::SetUp());
        VoqInitResources();
        MMSCMibSingleton<LocalStoreDataDriver>::instance()->Init();
        // Client information is collected before the hub is asked for its user configuration,
        // which must exist for the tests below.
        identity = std::make_unique<CommonDataDriver>();
        ASSERT_EQ(identity->CollectClientInfo(), 0);
        ASSERT_NE(hub()->GetUserConfig(), nullptr);
        settings = MMSCMibSingleton<UserSetting_DataDriver>::instance();
        // AppDir is a global to which names are appended directly, so it needs its closing slash.
        // Pointing it into the temporary folder decides where the restore test finds its helper
        // and its steps file.
        AppDir = home.path() + "/program/";
        ASSERT_TRUE(QDir().mkpath(AppDir + "etc"));
        QDesktopServices::setUrlHandler("file", &opener, "open");
    }
    void TearDown() override
    {
        QDesktopServices::unsetUrlHandler("file");
        // The picker is static and would go on answering with this test's folder in later tests.
        MessageAsker::SetFolderPicker(nullptr);
        // The hub outlives the test, but the window it made is deleted by the test that took it
        // over, so the entry is cleared.
        hub()->RegisterUi(nullptr, UiDriverManager::UiSettingsWindow);
        identity.reset();
        AppDir.clear();
        PrivateDataDirTest::TearDown();
    }

    static UiDriverManager *hub() { return MMSCMibSingleton<UiDriverManager>::instance(); }

    // Answers each folder dialog from now on with the given folder; an empty string stands for a
    // cancelled dialog. The folder is captured by value because the picker is called after this
    // function has returned.
    void Pick(const QString &folder)
    {
        MessageAsker::SetFolderPicker([folder](const QString &caption, const QString &) {
            EXPECT_EQ(caption, "选择默认下载目录");
            return folder;
        });
    }

    void Write(const QString &path, const QByteArray &bytes)
    {
        // Creates the missing parent folders first, so a test can name a deep path at once. The
        // file is closed when the function returns, and its bytes are then there for the window to
        // move.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    static QByteArray Read(const QString &path)
    {
        QFile file(path);
        // A missing file gives a text of its own, so it is not mistaken for an empty file and can
        // be told at once in a failed comparison.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // An old model folder with a model and an unpacked archive.
    QString MakeOldFolder()
    {
        // Ends with a slash, as the folders built by ModelFolderOf do, so the stored path and the
        // text of the edit can be compared with it directly.
        const QString old = home.path() + "/m/";
        Write(old + "chair.skp", "chair");
        Write(old + "set.zip", "zip");
        // The folder the program unpacked the archive into.
        Write(old + "set/.voq-unpack", "finished\n");
        Write(old + "set/table.skp", "table");
        Write(old + "set/tex/wood.jpg", "wood");
        settings->SetModelDownloadDir(old);
        return old;
    }

    std::unique_ptr<CommonDataDriver> identity;
    UserSetting_DataDriver *settings = nullptr;
    SettingOpenRecorder opener;
};

TEST_F(UserSettingWindowTest, APickedFolderBecomesTheModelFolderByTheRootRule)
{
    const struct
    {
        QString picked;
        QString stored;
    } rows[] = {
        {"/", "/VOQVR_Store//"},
        {"/a", "/a/VOQVR_Store//"},
        {"/mnt/x", "/mnt/x/"},
        {"/m/sub", "/m/sub/"},
        {"E:\\", "E:/VOQVR_Store//"},
        {"D:/", "D:/VOQVR_Store//"},
        {"E:\\a\\b", "E:/a/b/"},
    };
    // In this table a path with a single slash, once backslashes are turned, gets the VOQVR_Store
    // folder: "E:\" becomes "E:/" and then "E:/VOQVR_Store//". A path with two, such as "/mnt/x",
    // only gets a closing slash.
    for (const auto &row : rows)
        EXPECT_EQ(WindowUserSetting::ModelFolderOf(row.picked), row.stored) << row.picked.toStdString();
}

TEST_F(UserSettingWindowTest, ChoosingAFolderInsideTheOldOneMovesTheModelsBelowIt)
{
    const QString old = MakeOldFolder();
    WindowUserSetting window(nullptr);
    window.ReloadSettings();
    EXPECT_EQ(window.folderEdit()->text(), old);
    // Answer 0 agrees to the move; answer 1 is the cancel button.
    AnsweringAsker asker(0);
    // The target lies inside the folder that is being moved, so the move must not take its own
    // target along as if it were a model.
    Pick(home.path() + "/m/sub");
    QTest::mouseClick(window.changeDirButton(), Qt::LeftButton, {}, QPoint(3, 3));
    // Exactly one box: the question came and no failure followed it.
    ASSERT_EQ(asker.texts(), QStringList({kConfirm}));
    EXPECT_EQ(asker.questions().at(0).title, "提示");
    // The default button is the cancelling one, so confirming a move that cannot be undone takes a
    // deliberate choice.
    EXPECT_EQ(asker.questions().at(0).defaultButton, 1);
    const QString moved = home.path() + "/m/sub/";
    EXPECT_EQ(settings->GetModelDownloadDir(), moved);
    EXPECT_EQ(window.folderEdit()->text(), moved);
    EXPECT_EQ(Read(moved + "chair.skp"), "chair");
    EXPECT_EQ(Read(moved + "set/table.skp"), "table");
    EXPECT_EQ(Read(moved + "set/tex/wood.jpg"), "wood");
    // The old copy is gone, which tells a move from a mere copy.
    EXPECT_FALSE(QFile::exists(old + "chair.skp"));
}

// The old folder itself is refused with the failure box before anything is
// copied: not one file changes.
TEST_F(UserSettingWindowTest, TheOldFolderItselfIsRefusedAndNothingMoves)
{
    const QString old = MakeOldFolder();
    WindowUserSetting window(nullptr);
    window.ReloadSettings();
    // Three spellings of one folder: without the closing slash, with it, and through "..". The
    // folder "sub" is never created here, so recognising the third cannot depend on its being on
    // the disk.
    for (const QString &picked : {home.path() + "/m", home.path() + "/m/", home.path() + "/m/sub/.."}) {
        AnsweringAsker asker(0);
        Pick(picked);
        QTest::mouseClick(window.changeDirButton(), Qt::LeftButton, {}, QPoint(3, 3));
        // The question is missing from the list: the refusal comes before the user is asked,
        // although this asker would have agreed.
        EXPECT_EQ(asker.texts(), QStringList({kFailure})) << picked.toStdString();
        EXPECT_EQ(asker.questions().at(0).title, "错误");
        EXPECT_EQ(settings->GetModelDownloadDir(), old);
        EXPECT_EQ(window.folderEdit()->text(), old);
        EXPECT_EQ(Read(old + "chair.skp"), "chair");
        EXPECT_EQ(Read(old + "set.zip"), "zip");
        EXPECT_EQ(Read(old + "set/table.skp"), "table");
        EXPECT_EQ(Read(old + "set/tex/wood.jpg"), "wood");
    }
}

TEST_F(UserSettingWindowTest, AFailedMoveShowsTheFailureAndKeepsTheOldFolder)
{
    const QString old = MakeOldFolder();
    // The new folder's parent is a file: nothing can be copied there.
    Write(home.path() + "/blocker", "file");
    WindowUserSetting window(nullptr);
    window.ReloadSettings();
    AnsweringAsker asker(0);
    Pick(home.path() + "/blocker/models");
    QTest::mouseClick(window.changeDirButton(), Qt::LeftButton, {}, QPoint(3, 3));
    // This folder differs from the old one, so the question is asked first and the failure comes
    // only from the copying.
    EXPECT_EQ(asker.texts(), QStringList({kConfirm, kFailure}));
    EXPECT_EQ(settings->GetModelDownloadDir(), old);
    EXPECT_EQ(window.folderEdit()->text(), old);
    EXPECT_EQ(Read(old + "chair.skp"), "chair");
}

TEST_F(UserSettingWindowTest, ACancelledDialogOrAnswerChangesNothing)
{
    const QString old = MakeOldFolder();
    WindowUserSetting window(nullptr);
    window.ReloadSettings();
    AnsweringAsker asker(1);  // "取消"
    // A cancelled dialog ends the click without a question.
    Pick(QString());
    QTest::mouseClick(window.changeDirButton(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_TRUE(asker.texts().isEmpty());
    // Now a folder is picked, but the question is answered with cancel, so neither the setting nor
    // the files may change.
    Pick(home.path() + "/elsewhere");
    QTest::mouseClick(window.changeDirButton(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(asker.texts(), QStringList({kConfirm}));
    EXPECT_EQ(settings->GetModelDownloadDir(), old);
    EXPECT_EQ(Read(old + "chair.skp"), "chair");
    EXPECT_FALSE(QFile::exists(home.path() + "/elsewhere/chair.skp"));
}

TEST_F(UserSettingWindowTest, TheChecksFollowTheStoredFlags)
{
    // For the first two checks frame 1 is off and frame 2 is on. The third shows the stored number
    // itself, and 2 when none is stored. The row without a stored number has to come first,
    // because the later rows store one and nothing removes it.
    const struct
    {
        bool autoLogin;
        bool autoStart;
        int desktop;  // 0: none stored
        int loginFrame;
        int startFrame;
        int desktopFrame;
    } rows[] = {
        {false, false, 0, 1, 1, 2},
        {true, false, 1, 2, 1, 1},
        {false, true, 2, 1, 2, 2},
        {true, true, 1, 2, 2, 1},
    };
    // One window serves all the rows, so each reload must also be able to take a check back: the
    // login frame goes 1, 2, 1, 2.
    WindowUserSetting window(nullptr);
    for (const auto &row : rows) {
        hub()->SetAutoLogin(row.autoLogin);
        hub()->SetAutoStart(row.autoStart);
        if (row.desktop != 0)
            settings->SetActiveDesktopSwitch(row.desktop);
        window.ReloadSettings();
        EXPECT_EQ(window.rememberPasswordCheck()->state(), row.loginFrame) << row.autoLogin;
        EXPECT_EQ(window.autoStartCheck()->state(), row.startFrame) << row.autoStart;
        EXPECT_EQ(window.activeDesktopCheck()->state(), row.desktopFrame) << row.desktop;
    }
}

TEST_F(UserSettingWindowTest, ClickingTheChecksStoresTheirFlags)
{
    WindowUserSetting window(nullptr);
    window.ReloadSettings();
    UserConfig *config = hub()->GetUserConfig();
    // The clicks below toggle, so what they are expected to do depends on starting from off.
    ASSERT_FALSE(config->IsAutoLogin());
    window.rememberPasswordCheck()->emitClicked();
    EXPECT_TRUE(config->IsAutoLogin());
    EXPECT_EQ(window.rememberPasswordCheck()->state(), 2);
    window.rememberPasswordCheck()->emitClicked();
    EXPECT_FALSE(config->IsAutoLogin());
    EXPECT_EQ(window.rememberPasswordCheck()->state(), 1);

    // Auto-start writes the desktop's autostart entry and the flag.
    window.autoStartCheck()->emitClicked();
    EXPECT_EQ(window.autoStartCheck()->state(), 2);
    EXPECT_TRUE(config->IsAutoStart());
    // The entry is read back from the desktop's side, so the flag and the entry are checked
    // separately, both when switched on and when switched off.
    EXPECT_TRUE(AutoStartEntries::Read("VOQVR", nullptr));
    window.autoStartCheck()->emitClicked();
    EXPECT_FALSE(config->IsAutoStart());
    EXPECT_FALSE(AutoStartEntries::Read("VOQVR", nullptr));

    // The designer-desktop check stores its frame (none stored shows frame 2).
    EXPECT_EQ(window.activeDesktopCheck()->state(), 2);
    window.activeDesktopCheck()->emitClicked();
    EXPECT_EQ(settings->GetActiveDesktopSwitch(), 1);
    window.activeDesktopCheck()->emitClicked();
    EXPECT_EQ(settings->GetActiveDesktopSwitch(), 2);

    // The open-folder button opens the folder, and nothing without one.
    settings->SetModelDownloadDir(home.path() + "/models/");
    window.ReloadSettings();
    QTest::mouseClick(window.openDirButton(), Qt::LeftButton, {}, QPoint(3, 3));
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened.at(0).toLocalFile(), home.path() + "/models/");
    // Only the edit is emptied while the stored folder stays, so the button is shown to go by the
    // text in the edit.
    window.folderEdit()->clear();
    QTest::mouseClick(window.openDirButton(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(opener.opened.size(), 1);
}

// The check's flag is stored by the store's writer thread: with that thread
// held the click is answered at once (the frame, the record), a load reads the
// flag from memory, and the row has it once the writer has run.
TEST_F(UserSettingWindowTest, ACheckIsAnsweredWhileItsFlagWaitsForTheStore)
{
    WindowUserSetting window(nullptr);
    window.ReloadSettings();
    LocalStoreDataDriver *store = MMSCMibSingleton<LocalStoreDataDriver>::instance();
    // Jobs left from opening the window are finished first, so the row read below is settled and
    // the job that holds the writer is next in line.
    store->WaitForPostedJobs();
    // Reads the stored row anew on each call. It works while the writer is held, so it shows what
    // has really been written.
    const auto row = [store] {
        StringMap rows;
        store->LoadUserSettings(rows);
        return rows.value("isAutoLogin");
    };
    ASSERT_EQ(row(), "0");
    // Shared with the job, whose wait is bounded: a test that fails before
    // the release leaves the writer free, and the job its semaphores.
    const auto holding = std::make_shared<QSemaphore>();
    const auto release = std::make_shared<QSemaphore>();
    store->PostJob([holding, release](LocalStoreDataDriver *) {
        holding->release();
        AcquireWithin(*release);
    });
    // Once this returns, the writer is inside the holding job, and the flag's own job can only
    // queue behind it.
    ASSERT_TRUE(AcquireWithin(*holding));
    window.rememberPasswordCheck()->emitClicked();
    EXPECT_EQ(window.rememberPasswordCheck()->state(), 2);
    EXPECT_TRUE(hub()->GetUserConfig()->IsAutoLogin());
    // A second configuration object, not the hub's: it loads the flag as on while the row still
    // says "0", so the value comes from what is waiting to be written.
    UserConfig fresh;
    fresh.Load();
    EXPECT_TRUE(fresh.IsAutoLogin());
    EXPECT_EQ(row(), "0");
    // Lets the holding job end; the wait then covers the flag's job behind it, and only after that
    // may the row say "1".
    release->release();
    store->WaitForPostedJobs();
    EXPECT_EQ(row(), "1");
}

// The helper starts from the program folder under its own name with its
// arguments; whether it runs or is missing, the steps file is opened after.
TEST_F(UserSettingWindowTest, RestoringThumbnailsRunsTheHelperThenOpensTheSteps)
{
    WindowUserSetting window(nullptr);
    QSignalSpy done(&window, &WindowUserSetting::signal_revert_thumb_done);
    // Without a helper: the start fails, the other steps go on.
    window.revertThumbButton()->click();
    // The signal comes even though no helper exists, so it marks the end of the whole restore and
    // not a successful run.
    ASSERT_TRUE(WaitUntil([&] { return done.count() == 1; }));
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened.at(0).toLocalFile(), AppDir + "etc/恢复64位缩略图剩余步骤.txt");
    EXPECT_EQ(WindowUserSetting::RevertStepsFile(), AppDir + "etc/恢复64位缩略图剩余步骤.txt");

    const QString stub = AppDir + "VOQ_ThumbCleaner";
    Write(stub, "#!/bin/sh\nfor a in \"$@\"; do printf '%s|' \"$a\"; done >> \"$0.args\"\necho cleaned\n");
    // Without the right to execute, the start would fail just as it does for a missing helper.
    ASSERT_TRUE(QFile(stub).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    window.revertThumbButton()->click();
    ASSERT_TRUE(WaitUntil([&] { return done.count() == 2; }));
    EXPECT_EQ(Read(stub + ".args"), "0|2|voq|");
    // The recorder is not cleared between the runs: one opening from the run without a helper and
    // one from this run.
    EXPECT_EQ(opener.opened.size(), 2);
}

TEST_F(UserSettingWindowTest, TheTitleBarKeepsItsSizeInAWiderWindow)
{
    WindowUserSetting window(nullptr);
    EXPECT_EQ(window.size(), QSize(567, 400));
    EXPECT_EQ(window.windowTitle(), "用户设置");
    EXPECT_EQ(window.head()->size(), QSize(567, 30));
    EXPECT_EQ(window.head()->titleLabel()->text(), "系统设置");
    MoveWidget_Base wide(nullptr);
    wide.resize(900, 300);
    // Declared after its parent, so it is destroyed first and the parent does not try to delete an
    // object on the stack.
    WindowUserSetting_Head head(&wide);
    EXPECT_EQ(head.size(), QSize(567, 30));
    // Both buttons are placed from the bar's own 567 px, not from the window's 900: the first ends
    // at 501 + 31 = 532, the second begins at 534 and ends at 565, 2 px before the edge.
    EXPECT_EQ(head.minimizeButton()->geometry(), QRect(501, 1, 31, 24));
    EXPECT_EQ(head.closeButton()->geometry(), QRect(534, 1, 31, 24));
    head.SetTitle("上传模型");
    EXPECT_EQ(head.titleLabel()->text(), "上传模型");
    // The buttons reach the window's slots.
    window.show();
    window.head()->closeButton()->emitClicked();
    EXPECT_TRUE(window.isHidden());
    window.show();
    QTest::mouseClick(window.closeButton(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_TRUE(window.isHidden());
}

TEST_F(UserSettingWindowTest, TheHubMakesTheWindowOnceAndRefillsItEachTime)
{
    settings->SetModelDownloadDir(home.path() + "/first/");
    ASSERT_EQ(hub()->GetUi(UiDriverManager::UiSettingsWindow), nullptr);
    hub()->Slot_user_setting_box_show();
    // The window has no parent, so the test owns it and deletes it at the end of the body.
    std::unique_ptr<QWidget> made(hub()->GetUi(UiDriverManager::UiSettingsWindow));
    auto *window = qobject_cast<WindowUserSetting *>(made.get());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->parentWidget(), nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->folderEdit()->text(), home.path() + "/first/");
    // Closing only hides the window, so the hub's entry stays valid and the next call must find
    // the same object.
    window->slot_btn_window_close_clicked();
    // Changed while the window is hidden: the new folder can appear in the edit only if the slot
    // reloads the settings on every showing.
    settings->SetModelDownloadDir(home.path() + "/second/");
    hub()->Slot_user_setting_box_show();
    EXPECT_EQ(hub()->GetUi(UiDriverManager::UiSettingsWindow), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->folderEdit()->text(), home.path() + "/second/");
}

} // namespace

#include "UserSettingWindowTest.moc"
