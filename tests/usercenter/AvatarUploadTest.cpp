#include "AccountTestSupport.h"

#include "app/AppPaths.h"
#include "usercenter/account/UserCenterPageAccount.h"
#include "widgets/kit/avatars/UI_Updateable_Avatar.h"
#include "app/helpers/MessageAsker.h"
#include "widgets/kit/pictures/CustomAvatar.h"
#include "widgets/kit/pictures/CutImg.h"
#include "widgets/kit/pictures/SelectAvatarWidget.h"
#include "widgets/kit/pictures/ShowPhotoDialog.h"
#include "support/GuiThreadWatchRun.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Set in the copy of this program that presses OK under the GUI thread's watch.
const char kAvatarWatchChild[] = "VOQ_UC_AVATAR_WATCH_CHILD";

} // namespace

class AvatarUploadTest : public AccountTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(AccountTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(SignIn("demo", "demo123", 1001));
        // The signed-in account's own avatar folder.
        avatarDir = MMSCMibSingleton<AppPaths>::instance()->GetDataDir() + "HeadImage/accounts/1001/";
        QImage picture(800, 600, QImage::Format_RGB32);
        picture.fill(QColor(200, 30, 30));
        picturePath = home.path() + "/me.png";
        ASSERT_TRUE(picture.save(picturePath));
        previous = MessageAsker::SetFilePicker(
            [this](const QString &, const QString &, const QString &) { return picturePath; });
        server->sim().clearRequests();
    }
    void TearDown() override
    {
        MessageAsker::SetFilePicker(previous);
        AccountTest::TearDown();
    }

    // The avatar folder's files, newest name last.
    QStringList SavedAvatars() const
    {
        return QDir(avatarDir).entryList({"*.jpg"}, QDir::Files, QDir::Name);
    }

    QString avatarDir;
    QString picturePath;
    MessageAsker::FilePicker previous;
};

TEST_F(AvatarUploadTest, FramedPictureGoesUpAsA140PixelJpeg)
{
    ASSERT_TRUE(QDir().mkpath(avatarDir));
    UserCenterPageAccount page(nullptr);
    SelectAvatarWidget form(nullptr);
    int closes = 0;
    QObject::connect(&form, &FormMyDialogBase::signal_close_clicked, context.get(), [&closes] { ++closes; });
    form.show();
    QApplication::processEvents();
    form.chooser()->onClickNativePicBtn();
    form.chooser()->veil()->cutter()->setGeometry(10, 10, 60, 60);
    form.chooser()->onMouseRelease();
    reloads.clear();
    QSignalSpy ended(&form, &SelectAvatarWidget::signal_avatar_upload_done);
    // In the watched copy (below): the avatar folder, and the GUI thread
    // watched from the press of OK until the upload's end.
    if (qEnvironmentVariableIsSet(kAvatarWatchChild)) {
        std::printf("result folder=%s\n", QDir::cleanPath(avatarDir).toUtf8().constData());
        std::fflush(stdout);
        ASSERT_TRUE(ArmGuiWatchHere());
    }
    form.onOkClicked();
    // The form closes on OK; the save and the upload end later.
    EXPECT_EQ(closes, 1);
    ASSERT_TRUE(WaitUntil([&] { return ended.count() == 1; }));
    if (qEnvironmentVariableIsSet(kAvatarWatchChild))
        MarkGuiWatch("answered");
    EXPECT_TRUE(ended.first().at(0).toBool());

    const QStringList saved = SavedAvatars();
    ASSERT_EQ(saved.size(), 1);
    EXPECT_TRUE(QRegularExpression("^\\d{14}\\.jpg$").match(saved.at(0)).hasMatch()) << saved.at(0).toStdString();
    const QImage kept(avatarDir + saved.at(0));
    EXPECT_EQ(kept.size(), QSize(140, 140));

    const auto uploads = server->sim().requestsTo("/legacy/user/setUserInfo");
    ASSERT_EQ(uploads.size(), 1u);
    ASSERT_TRUE(uploads.at(0).multipartOk);
    const sim::MultipartPart *file = uploads.at(0).part("file");
    ASSERT_NE(file, nullptr);
    QImage sent;
    ASSERT_TRUE(sent.loadFromData(QByteArray::fromStdString(file->content), "JPG"));
    EXPECT_EQ(sent.size(), QSize(140, 140));
    EXPECT_EQ(uploads.at(0).part("userId")->content, "1001");

    bool ok = false;
    EXPECT_EQ(TakeNotice(&ok), QString::fromUtf8("新头像上传成功"));
    EXPECT_TRUE(ok);
    ASSERT_GE(reloads.size(), 2);
    EXPECT_EQ(reloads.at(0).first, "UserCenterPageAccount/Avatar");
    EXPECT_EQ(reloads.at(1).first, "TopBar/Avatar");
    EXPECT_EQ(reloads.at(0).second, reloads.at(1).second);
    EXPECT_TRUE(reloads.at(0).second.startsWith("http://127.0.0.1:"));
}

TEST_F(AvatarUploadTest, AnAvatarFolderThatCannotBeMadeUploadsNothing)
{
    // A file where the account's folder would go.
    const QString accounts = MMSCMibSingleton<AppPaths>::instance()->GetDataDir() + "HeadImage/accounts";
    QDir(accounts).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(accounts).path()));
    QFile blocker(accounts);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SelectAvatarWidget form(nullptr);
    form.show();
    QApplication::processEvents();
    QSignalSpy ended(&form, &SelectAvatarWidget::signal_avatar_upload_done);
    form.onOkClicked();
    ASSERT_TRUE(WaitUntil([&] { return ended.count() == 1; }));
    EXPECT_FALSE(ended.first().at(0).toBool());
    EXPECT_EQ(server->sim().hits("/legacy/user/setUserInfo"), 0);
    bool ok = true;
    EXPECT_EQ(TakeNotice(&ok), QString::fromUtf8("操作失败:APIUploadNewAvatar."));
    EXPECT_FALSE(ok);
}

TEST_F(AvatarUploadTest, NobodySignedInSendsNothing)
{
    SelectAvatarWidget form(nullptr);
    form.show();
    QApplication::processEvents();
    account->ClearSession();
    EXPECT_FALSE(form.onClickConfirmBtn());
    EXPECT_EQ(server->sim().hits("/legacy/user/setUserInfo"), 0);
    bool ok = true;
    EXPECT_EQ(TakeNotice(&ok), QString::fromUtf8("操作失败:APIUploadNewAvatar."));
    EXPECT_FALSE(ok);
}

// The form may be gone before the upload's end (the overlay that showed it
// closed): the upload still ends with its notice and reloads.
TEST_F(AvatarUploadTest, AFormGoneBeforeTheEndIsNotTouched)
{
    ASSERT_TRUE(QDir().mkpath(avatarDir));
    auto form = std::make_unique<SelectAvatarWidget>(nullptr);
    form->show();
    QApplication::processEvents();
    form->chooser()->onClickNativePicBtn();
    reloads.clear();
    form->onOkClicked();
    form.reset();
    ASSERT_TRUE(WaitUntil([&] { return reloads.size() >= 2; }));
    EXPECT_EQ(reloads.at(0).first, "UserCenterPageAccount/Avatar");
    EXPECT_EQ(reloads.at(1).first, "TopBar/Avatar");
    bool ok = false;
    EXPECT_EQ(TakeNotice(&ok), QString::fromUtf8("新头像上传成功"));
    EXPECT_TRUE(ok);
    EXPECT_EQ(SavedAvatars().size(), 1);
}

// The press of OK with the GUI thread's watch in a copy of this program: the
// folder's making, the JPEG's write and the read of its bytes for the upload
// are a worker's.
TEST(AvatarUploadWatched, TheGuiThreadLeavesTheAvatarsFileToAWorker)
{
    SKIP_WATCH_UNDER_THREAD_SANITIZER();
    if (qEnvironmentVariableIsSet(kAvatarWatchChild))
        GTEST_SKIP() << "the parent case";
    const WatchedCopyRun run = RunCopyWatched(kAvatarWatchChild, "AvatarUploadTest.FramedPictureGoesUpAsA140PixelJpeg");
    ASSERT_TRUE(run.ended) << run.output.toStdString();
    if (run.refused || run.Value("armed") == "0")
        GTEST_SKIP() << "the kernel refused the watch";
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    const QString folder = run.Value("folder");
    ASSERT_FALSE(folder.isEmpty()) << run.output.toStdString();
    ASSERT_FALSE(run.Value("answered").isEmpty()) << run.output.toStdString();
    const QList<WatchedCall> calls = run.CallsUnder(folder, "answered");
    EXPECT_TRUE(calls.isEmpty()) << WatchedCopyRun::Described(calls).toStdString();
}

TEST_F(AvatarUploadTest, RefusedUploadShowsTheErrorNotice)
{
    ASSERT_TRUE(QDir().mkpath(avatarDir));
    sim::Fault refused;
    refused.kind = sim::Fault::Kind::Body;
    refused.status = 200;
    refused.body = R"({"code":500,"errMsg":"上传失败"})";
    server->sim().addFault("/legacy/user/setUserInfo", refused);
    SelectAvatarWidget form(nullptr);
    form.show();
    QApplication::processEvents();
    reloads.clear();
    QSignalSpy ended(&form, &SelectAvatarWidget::signal_avatar_upload_done);
    EXPECT_TRUE(form.onClickConfirmBtn());
    ASSERT_TRUE(WaitUntil([&] { return ended.count() == 1; }));
    EXPECT_FALSE(ended.first().at(0).toBool());
    EXPECT_EQ(server->sim().hits("/legacy/user/setUserInfo"), 1);
    bool ok = true;
    EXPECT_EQ(TakeNotice(&ok), QString::fromUtf8("操作失败:APIUploadNewAvatar."));
    EXPECT_FALSE(ok);
    EXPECT_TRUE(reloads.isEmpty());
}
