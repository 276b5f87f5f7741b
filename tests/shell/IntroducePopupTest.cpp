// The sibling tool's introduction popup on the popup overlay: asked for by
// the hub when the tool is neither installed nor downloading, its size and
// pictures, and what its buttons do.
#include "engine/BridgeFixture.h"

#include "data/transfers/files/AloneDownloaderManager.h"
#include "engine/VRFrandle_Caller.h"
#include "shell/FormIntroduceFrandle.h"
#include "shell/FormIntroduceFrandleV1.h"
#include "shell/StageLevelWidgetsContainer.h"
#include "widgets/kit/buttons/My_button.h"

#include <QDesktopServices>
#include <QUrl>

#include <httplib.h>

void VoqInitResources();

namespace {

// Stands in for the desktop's browser.
class Browser : public QObject
{
    Q_OBJECT
public:
    QStringList opened;
public slots:
    void open(const QUrl &url) { opened << url.toString(); }
};

class IntroducePopupTest : public BridgeTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(BridgeTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(SignInBoth());
        VoqInitResources();  // the popup's pictures
        QDesktopServices::setUrlHandler("http", &browser, "open");
        window.resize(1120, 750);
        overlay = new StageLevelWidgetsContainer(&window);
        overlay->resize(window.size());
        window.show();
        MMSCMibSingleton<VRFrandle_Caller>::instance()->SetWaitFunction([](int) {});
        QObject::connect(hub, &UiDriverManager::signal_ShowMessageToTrayIconBubble, &context,
                         [this](int, QString, QString message, QString) { bubbles << message; });
    }

    void TearDown() override
    {
        // The set-up download a test started ends before the test's folders go.
        EXPECT_TRUE(WaitUntil(
            [] { return !MMSCMibSingleton<AloneDownloaderManager>::instance()->Contains(VRFrandle_Caller::kSetupTaskKey); }));
        QDesktopServices::unsetUrlHandler("http");
        BridgeTest::TearDown();
    }

    FormIntroduceFrandleV1 *Form()
    {
        return qobject_cast<FormIntroduceFrandleV1 *>(overlay->GetForm("FormIntroduceFrandle"));
    }

    Browser browser;
    QWidget window;
    StageLevelWidgetsContainer *overlay = nullptr;
    QObject context;
    QStringList bubbles;
};

TEST_F(IntroducePopupTest, TheHubShowsThePopupWhoseButtonsDoWhatTheySay)
{
    EXPECT_EQ(hub->GetUi(UiDriverManager::UiStageLevelContainer), overlay);
    EXPECT_FALSE(overlay->isVisible());
    hub->Slot_StartVRFrandle();
    // A worker looks for the tool first; the overlay hears the hub queued.
    ASSERT_TRUE(WaitUntil([&] { return overlay->isVisible(); }));
    FormIntroduceFrandleV1 *form = Form();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->size(), QSize(990, 658));
    EXPECT_EQ(form->GetKeyName(), "FormIntroduceFrandle");
    // Every picture is there: the buttons take one frame's size.
    EXPECT_EQ(form->downNowButton()->size(), QSize(182, 46));
    EXPECT_EQ(form->closeButton()->size(), QSize(14, 14));
    EXPECT_EQ(form->downNowButton()->pos(), QPoint(404, 89));

    // The picture opens the video page and leaves the popup open.
    form->flashPicture()->emitClicked();
    ASSERT_EQ(browser.opened.size(), 1);
    EXPECT_TRUE(browser.opened.at(0).endsWith("/open/intro/video/1"));
    httplib::Client web("127.0.0.1", server->sim().port());
    auto page = web.Get(QUrl(browser.opened.at(0)).path().toStdString().c_str());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_TRUE(overlay->isVisible());
    form->websiteButton()->emitClicked();
    ASSERT_EQ(browser.opened.size(), 2);
    EXPECT_TRUE(browser.opened.at(1).endsWith("/cu.html"));

    // Close only hides; the next request shows the same form.
    form->closeButton()->emitClicked();
    EXPECT_FALSE(overlay->isVisible());
    hub->Slot_StartVRFrandle();
    // A worker looks for the tool first; the overlay hears the hub queued.
    EXPECT_TRUE(WaitUntil([&] { return overlay->isVisible(); }));
    EXPECT_EQ(Form(), form);

    // Download now hides the popup, then the set-up download starts; a
    // second request meanwhile says so instead of showing the popup.
    // The set-up is held long enough for the request below to find it downloading.
    sim::Fault slow;
    slow.kind = sim::Fault::Kind::Slow;
    slow.delayMs = 3000;
    server->sim().addFault("/frandle/files/VRFrandle_Setup.exe", slow);
    form->downNowButton()->emitClicked();
    EXPECT_FALSE(overlay->isVisible());
    // A worker looks for the set-up program first, then its download starts.
    EXPECT_TRUE(WaitUntil([] {
        return MMSCMibSingleton<AloneDownloaderManager>::instance()->Contains(VRFrandle_Caller::kSetupTaskKey);
    }));
    hub->Slot_StartVRFrandle();
    ASSERT_TRUE(WaitUntil([&] { return !bubbles.isEmpty(); }));
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_EQ(bubbles, QStringList{"正在下载Frandle，请稍等..."});
}

TEST_F(IntroducePopupTest, OnlyKnownFormsAreMadeAndARefreshOfAnotherKeyChangesNothing)
{
    // An unknown key makes nothing; the overlay shows with what it had (here nothing).
    hub->Slot_ShowFormOnStageLevelByKeyName("NoSuchForm", "{}");
    QCoreApplication::processEvents();  // the overlay hears the hub queued
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_EQ(overlay->GetForm("NoSuchForm"), nullptr);
    EXPECT_TRUE(LogText().contains("no form of the key NoSuchForm"));
    overlay->Slot_CloseStageLevelWidgetsContainer();
    hub->Slot_ShowFormOnStageLevelByKeyName("FormIntroduceFrandle", "{}");
    QCoreApplication::processEvents();  // the overlay hears the hub queued
    ASSERT_NE(Form(), nullptr);
    Form()->Slot_ReloadThisUI("Other", "{}");
    Form()->Slot_ReloadThisUI("FormIntroduceFrandle", "{}");
    EXPECT_TRUE(Form()->isVisible());
}

TEST_F(IntroducePopupTest, TheEarlierPopupAsksTheHubToStartTheTool)
{
    FormIntroduceFrandle form(&window);
    EXPECT_EQ(form.size(), QSize(740, 750));
    EXPECT_EQ(form.GetKeyName(), "FormIntroduceFrandle");
    EXPECT_EQ(form.startButton()->pos(), QPoint(740 - 140 - 12, 13));
    int closes = 0;
    QObject::connect(&form, &FormMyDialogBase::signal_close_clicked, &context, [&] { ++closes; });
    form.noticeCloseButton()->emitClicked();
    EXPECT_EQ(closes, 1);
    // Not installed: the hub shows the newer popup, and this one asks to close.
    form.startButton()->emitClicked();
    // A worker looks for the tool first; the overlay hears the hub queued.
    EXPECT_TRUE(WaitUntil([&] { return overlay->isVisible(); }));
    EXPECT_EQ(closes, 2);
    EXPECT_NE(Form(), nullptr);
}

} // namespace

#include "IntroducePopupTest.moc"
