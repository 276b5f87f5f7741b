#include "app/AppPaths.h"
#include "engine/PlayerEnding.h"
#include "engine/UE4_Caller.h"
#include "login/FormLoginShowAgreement.h"
#include "login/FormUserKickedLogout.h"
#include "login/LoginErrorInfo.h"
#include "login/LoginScreen.h"
#include "platform/ProcessTable.h"
#include "shell/MainWindow.h"
#include "shell/UiDriverManager.h"
#include "support/DataDirTest.h"
#include "store/LocalStoreDataDriver.h"
#include "support/QuitRequest.h"
#include "support/TestFiles.h"
#include "support/WebPageScript.h"
#include "tests/login/LoginTestSupport.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"
#include "widgets/kit/buttons/My_button.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMutex>
#include <QMutexLocker>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <memory>

void VoqInitResources();

namespace {

TEST(LoginErrorInfo, HiddenOnlyWhileEmpty)
{
    VoqInitResources();
    QWidget form;
    auto *line = new LoginErrorInfo(&form);
    form.show();
    EXPECT_FALSE(line->isVisible());
    EXPECT_EQ(line->indent(), 20);
    EXPECT_EQ(line->iconWidget()->size(), QSize(14, 14));
    const struct { const char *text; bool shown; } cases[] = {
        {"<font color='#ff0000'>x</font>", true}, {"", false}, {"<font></font>", true}, {" ", true}, {"", false}};
    for (const auto &c : cases) {
        line->SetErrorText(QString::fromUtf8(c.text));
        EXPECT_EQ(line->isVisible(), c.shown) << c.text;
        line->ShowError(QString::fromUtf8(c.text));
        EXPECT_EQ(line->isVisible(), c.shown) << c.text;
    }
}

// The process table, noting the threads that read it.
class ThreadNotingProcessTable : public FakeProcessTable
{
public:
    bool Snapshot(QList<ProcessEntry> &out) const override
    {
        {
            QMutexLocker guard(&m_mutex);
            m_readers.append(QThread::currentThread());
        }
        return FakeProcessTable::Snapshot(out);
    }
    QList<QThread *> Readers() const
    {
        QMutexLocker guard(&m_mutex);
        return m_readers;
    }

private:
    mutable QMutex m_mutex;
    mutable QList<QThread *> m_readers;
};

// Both close buttons of the kicked-out popup end the scene player and the
// program; the re-login button brings the login window back instead.
class KickedOutTest : public PrivateDataDirTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(PrivateDataDirTest::SetUp());
        VoqInitResources();
        // The process-wide store follows this test's data folder.
        MMSCMibSingleton<LocalStoreDataDriver>::instance()->Init();
        ProcessTable::SetCurrent(&processes);
        processes.SetCurrentPid(100);
        delete MMSCMibSingleton<UiDriverManager>::instance()->GetLoginScreen();
    }
    void TearDown() override
    {
        ProcessTable::SetCurrent(nullptr);
        delete MMSCMibSingleton<UiDriverManager>::instance()->GetLoginScreen();
        PrivateDataDirTest::TearDown();
    }
    ThreadNotingProcessTable processes;
    // The login window's panel loads its banner and public scenes from here.
    SimServer server;
};

TEST_F(KickedOutTest, BothCloseButtonsEndThePlayerAndTheProgram)
{
    // The player shipped beside the program; another copy of the program
    // (another home) runs the same one, which is left alone.
    const QByteArray shipped =
        QFile::encodeName(ProgramDir() + "nbEngine/WindowsNoEditor_4_12/Nimbrel/Binaries/Win32/Nimbrel-Win32-Shipping");
    for (int which = 0; which < 2; ++which) {
        processes.AddProgram(200 + which, shipped);
        processes.AddProgram(400 + which, shipped);
        processes.SetHomeFolder(400 + which, home.path() + "/other-home");
        processes.Add(300 + which, "VOQVR");
        QObject context;
        MainWindow window(nullptr, false);
        window.show();
        FormUserKickedLogout form(nullptr);
        EXPECT_EQ(form.size(), QSize(400, 168));
        auto closed = logintest::Count(&form, &FormUserKickedLogout::signal_close_clicked, &context);
        QTest::mouseClick(which == 0 ? static_cast<QWidget *>(form.closeTextButton()) : form.windowCloseButton(), Qt::LeftButton, {}, QPoint(2, 2));
        EXPECT_EQ(*closed, 1) << which;
        // The player's end reads /proc on a worker, never on the GUI thread.
        ASSERT_TRUE(PlayerEnding::WaitFor(30000)) << which;
        EXPECT_FALSE(processes.Readers().isEmpty()) << which;
        EXPECT_FALSE(processes.Readers().contains(QThread::currentThread())) << which;
        EXPECT_TRUE(processes.Terminated().contains(200 + which)) << which;
        EXPECT_FALSE(processes.Terminated().contains(300 + which)) << which;
        EXPECT_FALSE(processes.Terminated().contains(400 + which)) << which;
        EXPECT_FALSE(window.isVisible()) << which;
        EXPECT_TRUE(TakeQuitRequest()) << which;
    }
}

TEST_F(KickedOutTest, ReloginBringsTheLoginWindowBack)
{
    QObject context;
    MainWindow window(nullptr, false);
    window.show();
    FormUserKickedLogout form(nullptr);
    auto closed = logintest::Count(&form, &FormUserKickedLogout::signal_close_clicked, &context);
    form.Slot_ReloadThisUI("FormUserCharge", "");
    form.Slot_ReloadThisUI("FormUserKickedLogout", "");
    QTest::mouseClick(form.reloginButton(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(*closed, 1);
    ASSERT_NE(MMSCMibSingleton<UiDriverManager>::instance()->GetLoginScreen(), nullptr);
    EXPECT_TRUE(MMSCMibSingleton<UiDriverManager>::instance()->GetLoginScreen()->isVisible());
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(processes.Terminated().isEmpty());
    EXPECT_FALSE(TakeQuitRequest());
}

// The agreement is read from the program folder's "etc/agreement.html" at
// every showing.
class AgreementTest : public DataDirTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DataDirTest::SetUp());
        VoqInitResources();
        // The process-wide store follows this test's data folder.
        MMSCMibSingleton<LocalStoreDataDriver>::instance()->Init();
        m_oldAppDir = AppDir;
        AppDir = home.path() + "/app/";
    }
    void TearDown() override
    {
        AppDir = m_oldAppDir;
        DataDirTest::TearDown();
    }

    static QString PageText(FormLoginShowAgreement &dialog)
    {
        QEventLoop loop;
        QObject::connect(dialog.page(), &WebView::loadFinished, &loop, &QEventLoop::quit);
        QTimer::singleShot(kOtherProcessBoundMs, &loop, &QEventLoop::quit);
        loop.exec();
        return ::PageText(dialog.page());
    }

    QString m_oldAppDir;
    // The login window's panel loads its banner and public scenes from here.
    SimServer server;
};

TEST_F(AgreementTest, ReloadsTheFileAtEveryShowingAndButtonsHide)
{
    QObject context;
    WriteBytes(AppDir + "etc/agreement.html", "<html><body>first text</body></html>");
    LoginScreen login;
    login.Slot_ShowAgreement();
    FormLoginShowAgreement *dialog = login.agreementDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(FormLoginShowAgreement::AgreementPath(), AppDir + "etc/agreement.html");
    EXPECT_EQ(PageText(*dialog), "first text");
    EXPECT_TRUE(dialog->isVisibleTo(&login));

    auto confirmed = logintest::Count(dialog, &FormLoginShowAgreement::signal_user_agreement_confirmed, &context);
    QTest::mouseClick(dialog->agreeButton(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(*confirmed, 1);
    EXPECT_FALSE(dialog->isVisibleTo(&login));

    WriteBytes(AppDir + "etc/agreement.html", "<html><body>second text</body></html>");
    login.Slot_ShowAgreement();
    EXPECT_EQ(login.agreementDialog(), dialog);  // created once
    EXPECT_EQ(PageText(*dialog), "second text");
    auto closed = logintest::Count(dialog, &FormLoginShowAgreement::signal_close_clicked, &context);
    QTest::mouseClick(dialog->closeButton(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(*closed, 1);
    EXPECT_EQ(*confirmed, 1);
    EXPECT_FALSE(dialog->isVisibleTo(&login));
}

} // namespace
