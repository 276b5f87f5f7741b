// Each account sees only its own avatar: demo's new avatar (uploaded from the
// account page) is neither shown to the next account nor kept where that
// account's pictures are looked for; an account without one sees the
// default picture, in the title bar and on the account page.
#include "AccountTestSupport.h"

#include "app/OffThreadJob.h"
#include "app/helpers/MessageAsker.h"
#include "app/helpers/ThisStringCommon.h"
#include "shell/TopBar.h"
#include "support/WaitUntil.h"
#include "usercenter/account/UserCenterPageAccount.h"
#include "widgets/kit/avatars/UI_Updateable_Avatar.h"
#include "widgets/kit/pictures/CustomAvatar.h"
#include "widgets/kit/pictures/CutImg.h"
#include "widgets/kit/pictures/SelectAvatarWidget.h"
#include "widgets/kit/pictures/ShowPhotoDialog.h"

#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

class AvatarPerAccountTest : public AccountTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(AccountTest::SetUp());
        QImage picture(400, 300, QImage::Format_RGB32);
        picture.fill(QColor(200, 30, 30));
        picturePath = home.path() + "/me.png";
        ASSERT_TRUE(picture.save(picturePath));
        previous = MessageAsker::SetFilePicker(
            [this](const QString &, const QString &, const QString &) { return picturePath; });
    }
    void TearDown() override
    {
        MessageAsker::SetFilePicker(previous);
        AccountTest::TearDown();
    }

    // What the workers still had to say (a late picture among them) is in.
    static void SettleWorkers()
    {
        for (int turn = 0; turn < 3; ++turn) {
            OffThreadJob::WaitForAll();
            QCoreApplication::processEvents();
        }
    }

    // The title bar takes the signed-in user as the hub gives it.
    static void ShowUserInBar(TopBar &bar, Login2_DataDriver *session)
    {
        bar.SetLoggedInUser(QStringToGbk(session->GetName()), QStringToGbk(session->GetAvatar()));
    }

    QString picturePath;
    MessageAsker::FilePicker previous;
};

TEST_F(AvatarPerAccountTest, TheNextAccountSeesTheDefaultPictureNeverTheAvatarOfTheOneBefore)
{
    TopBar bar(nullptr);
    UserCenterPageAccount page(nullptr);
    SelectAvatarWidget form(nullptr);

    // demo signs in; the account page hears the sign-in, the title bar is told.
    ASSERT_NO_FATAL_FAILURE(SignIn("demo", "demo123", 1001));
    ShowUserInBar(bar, account);
    ASSERT_TRUE(WaitUntil([&] { return !page.avatar()->shownFile().isEmpty() && !bar.avatar()->shownFile().isEmpty(); }));

    // A new avatar from the account page's chooser.
    form.show();
    QApplication::processEvents();
    form.chooser()->onClickNativePicBtn();
    ASSERT_TRUE(WaitUntil([&] { return !form.chooser()->path().isEmpty(); }));
    form.chooser()->veil()->cutter()->setGeometry(10, 10, 60, 60);
    form.chooser()->onMouseRelease();
    reloads.clear();
    form.onOkClicked();
    // Kept and sent by a worker; both avatars reload at the answer.
    ASSERT_TRUE(WaitUntil([&] { return reloads.size() >= 2; }));
    const QString uploaded = reloads.at(0).second;
    ASSERT_TRUE(uploaded.startsWith("http://127.0.0.1:")) << uploaded.toStdString();
    const QString demosFile = UI_UserAvatar::LocalFileOf(uploaded);
    ASSERT_TRUE(WaitUntil([&] { return page.avatar()->shownFile() == demosFile && bar.avatar()->shownFile() == demosFile; }));
    form.hide();

    // 退出登录, and nomobile (whose avatar the platform gives as "") signs in.
    hub->Logout(1);
    ASSERT_NO_FATAL_FAILURE(SignIn("nomobile", "nomobile123", 1004));
    ASSERT_EQ(account->GetAvatar(), QString());
    ShowUserInBar(bar, account);
    SettleWorkers();

    for (UI_UserAvatar *avatar : {static_cast<UI_UserAvatar *>(page.avatar()), bar.avatar()}) {
        EXPECT_EQ(avatar->shownFile(), QString());
        EXPECT_TRUE(avatar->pictureLabel()->pixmap(Qt::ReturnByValue).isNull())
            << "a picture shows over the default one";
        EXPECT_EQ(avatar->downloader(), nullptr);
    }
    // Where nomobile's avatars are looked for, nothing of demo's is.
    EXPECT_NE(UI_UserAvatar::LocalFileOf(uploaded), demosFile);
    EXPECT_FALSE(QFileInfo::exists(UI_UserAvatar::LocalFileOf(uploaded)));
    QDirIterator mine(UI_UserAvatar::AccountFolderOf(1004), QDir::Files, QDirIterator::Subdirectories);
    EXPECT_FALSE(mine.hasNext()) << mine.next().toStdString();
    // The chooser starts afresh for the new account.
    form.show();
    QApplication::processEvents();
    EXPECT_EQ(form.chooser()->path(), QString());
}

} // namespace
