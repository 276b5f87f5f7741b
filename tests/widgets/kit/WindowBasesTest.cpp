// The popup-form frames and the main window's fading notice: sizes and
// places from their constants, which hooks the slots reach, and that every
// show of the notice ends hidden (an animation clock of the test's own).
#include "app/ServerConfig.h"
#include "support/AccessibleEvents.h"
#include "shell/UiDriverManager.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/windows/FormMyDialogTypeA.h"
#include "widgets/kit/windows/FormMyDialogTypeB.h"
#include "widgets/kit/windows/UI_ActionMsgNotice.h"

#include <QAccessible>
#include <QAnimationDriver>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>

#include <gtest/gtest.h>

void VoqInitResources();

namespace {

// Time for the animations moves only when the test says so.
class ManualAnimationClock : public QAnimationDriver
{
public:
    ManualAnimationClock() { install(); }
    ~ManualAnimationClock() override { uninstall(); }
    void Advance(qint64 ms)
    {
        QCoreApplication::processEvents();  // the animation timer starts queued
        m_now += ms;
        advance();
        QCoreApplication::processEvents();
    }
    qint64 elapsed() const override { return m_now; }

private:
    qint64 m_now = 0;
};

class NoticeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VoqInitResources();
        host.resize(1130, 760);
        notice = new UI_ActionMsgNotice(&host, 1130, 760);
        host.show();
    }
    void TearDown() override
    {
        delete notice;
        MMSCMibSingleton<UiDriverManager>::instance()->UnregisterPage(UiDriverManager::UiActionNotice);
    }

    ManualAnimationClock clock;
    QWidget host;
    UI_ActionMsgNotice *notice = nullptr;
};

TEST_F(NoticeTest, ATextsWidthFollowsItsGbkBytesBetweenTheLimitsAndEveryShowEndsHidden)
{
    EXPECT_FALSE(notice->isVisible());
    EXPECT_EQ(MMSCMibSingleton<UiDriverManager>::instance()->GetUi(UiDriverManager::UiActionNotice), notice);
    struct Case {
        QString text;
        int offset;
        int width;
        int x;
    };
    const Case cases[] = {
        {QString::fromUtf8("九个汉字一行提示语"), 0, 256, 437},   // 18 bytes: 252 is below the least width
        {QString::fromUtf8("九个汉字一行提示语"), 220, 256, 547},
        {QString::fromUtf8("九个汉字一行提示语x"), 220, 261, (1130 + 220 - 261) / 2},  // 19 bytes
        {QString(42, QChar(0x4E2D)), 0, 846, 142},                   // 84 bytes
        {QString(42, QChar(0x4E2D)) + "x", 0, 850, 140},             // 85 bytes: 855 is above the widest
    };
    for (const Case &c : cases) {
        notice->ShowNotice(c.text, c.offset);
        EXPECT_TRUE(notice->isVisible()) << c.width;
        EXPECT_TRUE(notice->panel()->isVisibleTo(notice->content()));
        EXPECT_FALSE(notice->picture()->isVisibleTo(notice->content()));
        EXPECT_FALSE(notice->linkButton()->isVisibleTo(notice));
        EXPECT_EQ(notice->textLabel()->text(), c.text);
        EXPECT_EQ(notice->size(), QSize(c.width, 80));
        EXPECT_EQ(notice->pos(), QPoint(c.x, (760 - 80) / 2)) << c.width;
        clock.Advance(UI_ActionMsgNotice::TextFadeMs - 100);
        EXPECT_TRUE(notice->isVisible()) << "still fading";
        clock.Advance(200);
        EXPECT_FALSE(notice->isVisible()) << c.width;
    }
}

TEST_F(NoticeTest, EachLimitKindShowsItsPictureWithItsLinkSpotAnUnknownOneTheFirst)
{
    struct Case {
        QString kind;
        QString picture;
        QPoint link;
        QSize size;
    };
    const QString dir = ":images/voqvr/notice/";
    const Case cases[] = {
        {"matLimite", dir + "bg_notice_msg_001.png", QPoint(77, 40), QSize(280, 72)},
        {"sceneLimite", dir + "bg_notice_msg_002.png", QPoint(70, 43), QSize(283, 75)},
        {"matLimite_VIP", dir + "bg_notice_msg_003.png", QPoint(132, 41), QSize(280, 74)},
        {"noSuchKind", dir + "bg_notice_msg_001.png", QPoint(77, 40), QSize(280, 72)},
    };
    for (const Case &c : cases) {
        notice->ShowLimitNotice(c.kind, 220);
        EXPECT_TRUE(notice->picture()->isVisibleTo(notice->content())) << c.kind.toStdString();
        EXPECT_FALSE(notice->panel()->isVisibleTo(notice->content()));
        EXPECT_TRUE(notice->linkButton()->isVisibleTo(notice));
        EXPECT_EQ(notice->picturePath(), c.picture) << c.kind.toStdString();
        EXPECT_EQ(notice->linkButton()->pos(), c.link) << c.kind.toStdString();
        EXPECT_EQ(notice->size(), c.size) << c.kind.toStdString();
        EXPECT_EQ(notice->pos().x(), (1130 + 220 - c.size.width()) / 2);
        clock.Advance(UI_ActionMsgNotice::LimitFadeMs - 100);
        EXPECT_TRUE(notice->isVisible());
        clock.Advance(200);
        EXPECT_FALSE(notice->isVisible()) << c.kind.toStdString();
    }
    EXPECT_TRUE(UI_ActionMsgNotice::ChatUrl().endsWith("account=" + QString::fromStdString(CUSTOMER_SERVICE_CHAT_NUMBER)))
        << UI_ActionMsgNotice::ChatUrl().toStdString();
}

TEST_F(NoticeTest, TheHubDrivesTheNoticeByItsSlots)
{
    UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
    hub->Slot_show_msg_notice(QString::fromUtf8("操作失败"), false);
    EXPECT_EQ(notice->iconPath(), ":images/voqvr/notice/ic_notice_error.png");
    EXPECT_EQ(notice->textLabel()->text(), QString::fromUtf8("操作失败"));
    EXPECT_EQ(notice->pos().x(), (1130 - 256) / 2);
    hub->Slot_show_msg_notice_for_mat(QString::fromUtf8("已收藏"), true);
    EXPECT_EQ(notice->iconPath(), ":images/voqvr/notice/ic_notice.png");
    EXPECT_EQ(notice->pos().x(), (1130 + 220 - 256) / 2);
    hub->Slot_hide_msg_notice();
    EXPECT_FALSE(notice->isVisible());
}

// What the notice draws, on a transparent ground.
QImage Drawn(QWidget *notice)
{
    QImage image(notice->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    notice->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Counts the events of one type that reach the widgets it watches.
class EventCount : public QObject
{
public:
    explicit EventCount(QEvent::Type type) : m_type(type) {}
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == m_type)
            ++count;
        return false;
    }

private:
    QEvent::Type m_type;
};

// A frame of the fade paints a picture of the notice taken once a show: its
// text is not drawn again, and nothing else of the window is prepared for it
// (a hidden page of the host, resized while hidden, still has its resize to
// come). The picture is what the notice's widgets draw, at the opacity; a new
// text is a new picture.
TEST_F(NoticeTest, AFadePaintsAPictureTakenOnceAShow)
{
    auto *page = new QWidget(&host);
    page->hide();
    page->resize(400, 300);
    EventCount resizes(QEvent::Resize);
    page->installEventFilter(&resizes);
    EventCount textPaints(QEvent::Paint);
    notice->textLabel()->installEventFilter(&textPaints);

    notice->ShowNotice(QString::fromUtf8("开始下载"), 0);
    const int taken = notice->picturesTaken();
    for (int frame = 0; frame < 8; ++frame) {
        clock.Advance(UI_ActionMsgNotice::TextFadeMs / 10);
        host.repaint();
    }
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->picturesTaken(), taken + 1);
    EXPECT_EQ(textPaints.count, 1);
    EXPECT_EQ(resizes.count, 0);

    // The band's ground (alpha 200) at the opacity of the moment.
    for (const qreal opacity : {1.0, 0.5, 0.1}) {
        notice->setOpacity(opacity);
        const QImage shown = Drawn(notice);
        EXPECT_NEAR(qAlpha(shown.pixel(3, 3)), 200 * opacity, 2) << opacity;
    }
    notice->setOpacity(1.0);
    const QImage first = Drawn(notice);
    notice->ShowNotice(QString::fromUtf8("传输失败"), 0);
    notice->setOpacity(1.0);  // the new fade starts dim
    const QImage second = Drawn(notice);
    EXPECT_EQ(notice->picturesTaken(), taken + 2);
    EXPECT_EQ(textPaints.count, 2);
    EXPECT_NE(first, second);
    // The text's own pixels: lighter than the band.
    const QRect text(notice->textLabel()->mapTo(notice->content(), QPoint()), notice->textLabel()->size());
    int light = 0;
    for (int y = text.top(); y <= text.bottom(); ++y)
        for (int x = text.left(); x <= text.right(); ++x)
            light += qGray(second.pixel(x, y)) > 128 ? 1 : 0;
    EXPECT_GT(light, 20);

}

// A fade's frames lie over the window's other widgets, which each frame
// paints again: the notice asks for one every kFrameMs at most, however
// often its opacity changes, and the frame due shows the newest opacity.
TEST_F(NoticeTest, AFadeAsksForAFrameEveryFrameMsAtMostAndShowsTheNewestOpacity)
{
    class PaintedOpacities : public QObject
    {
    public:
        QList<qreal> opacities;

    protected:
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                opacities << static_cast<UI_ActionMsgNotice *>(watched)->opacity();
            return false;
        }
    };
    notice->ShowNotice(QString::fromUtf8("开始下载"), 0);
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 3 * UI_ActionMsgNotice::kFrameMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    PaintedOpacities painted;
    notice->installEventFilter(&painted);
    QElapsedTimer clock;
    clock.start();
    qreal last = 0;
    for (int step = 0; step < 20; ++step) {
        last = 0.1 + 0.04 * step;
        notice->setOpacity(last);
        QCoreApplication::processEvents();
    }
    const qint64 elapsed = clock.elapsed();
    EXPECT_LE(painted.opacities.size(), elapsed / UI_ActionMsgNotice::kFrameMs + 2) << "in " << elapsed << " ms";
    while (!painted.opacities.contains(last) && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_FALSE(painted.opacities.isEmpty());
    EXPECT_EQ(painted.opacities.last(), last);
}

// The notice shows a picture of its text, so no widget on the screen holds
// the text: the notice itself carries it for assistive tools, as an alert
// that is announced at each show (a new text while one still fades too).
TEST_F(NoticeTest, AssistiveToolsReadTheShownTextAndAreToldOfEachShow)
{
    AccessibleEvents events;
    QAccessibleInterface *read = QAccessible::queryAccessibleInterface(notice);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->role(), QAccessible::AlertMessage);
    EXPECT_TRUE(read->state().invisible);
    EXPECT_EQ(events.Count(QAccessible::Alert, notice), 0);

    const QStringList texts = {QString::fromUtf8("昵称修改成功"), QString::fromUtf8("名称格式错误"),
                               QString::fromUtf8("请填入有效的材质名称"), QString::fromUtf8("您已经是最新版本！"),
                               QString::fromUtf8("开始下载")};
    int alerts = 0;
    for (const QString &text : texts) {
        notice->ShowNotice(text, 0);
        EXPECT_FALSE(read->state().invisible) << text.toStdString();
        EXPECT_EQ(read->text(QAccessible::Name), text);
        EXPECT_EQ(read->text(QAccessible::Description), text);
        EXPECT_EQ(events.Count(QAccessible::Alert, notice), ++alerts) << text.toStdString();
        EXPECT_GE(events.Count(QAccessible::NameChanged, notice), 1) << text.toStdString();
        clock.Advance(UI_ActionMsgNotice::TextFadeMs / 2);  // the next comes while this one fades
    }
    // The notice is found from the window it sits in.
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(&host);
    ASSERT_NE(window, nullptr);
    EXPECT_GE(window->indexOfChild(read), 0);

    // A limit picture's words, and its link spot's.
    const struct {
        QString kind;
        QString words;
    } limits[] = {
        {"matLimite", QString::fromUtf8("您的素材数量已达上限 请联系客服提升额度")},
        {"sceneLimite", QString::fromUtf8("您的场景下载次数已用完 请联系客服获取更多次数")},
        {"matLimite_VIP", QString::fromUtf8("会员素材数量已达上限 请联系客服升级")},
    };
    for (const auto &limit : limits) {
        notice->ShowLimitNotice(limit.kind, 0);
        EXPECT_EQ(read->text(QAccessible::Name), limit.words) << limit.kind.toStdString();
        EXPECT_EQ(events.Count(QAccessible::Alert, notice), ++alerts) << limit.kind.toStdString();
    }
    QAccessibleInterface *link = QAccessible::queryAccessibleInterface(notice->linkButton());
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->text(QAccessible::Name), QString::fromUtf8("客服"));
    EXPECT_EQ(link->parent(), read);

    clock.Advance(UI_ActionMsgNotice::LimitFadeMs + 100);
    EXPECT_TRUE(read->state().invisible);
}

// A concrete form as the account forms make them: its own key, counting hooks.
template <class Frame>
class CountingForm : public Frame
{
public:
    CountingForm(int w, int h) : Frame(w, h, nullptr) { this->m_keyName = "CountingForm"; }
    void reloadUi() override { ++reloads; }
    void onOkClicked() override { ++oks; }
    int reloads = 0;
    int oks = 0;
    int closes = 0;
};

class CountingFormB : public CountingForm<FormMyDialogTypeB>
{
public:
    CountingFormB() : CountingForm<FormMyDialogTypeB>(500, 300) {}
    void onClose() override { ++closes; }
};

TEST(PopupFrames, TypeAPlacesItsCloseButtonInTheTopRightCornerAndRoutesItsHooksByKey)
{
    VoqInitResources();
    CountingForm<FormMyDialogTypeA> form(700, 400);
    form.show();  // lays the frame out
    EXPECT_EQ(form.size(), QSize(700, 400));
    EXPECT_EQ(form.closeButton()->pos(), QPoint(664, 5));
    EXPECT_EQ(form.contentWidget()->size(), QSize(700, 400 - 92));
    form.Slot_ReloadThisUI("OtherForm", "{}");
    EXPECT_EQ(form.reloads, 0);
    form.Slot_ReloadThisUI("CountingForm", "{}");
    EXPECT_EQ(form.reloads, 1);
    int closeSignals = 0;
    QObject context;
    QObject::connect(&form, &FormMyDialogBase::signal_close_clicked, &context, [&] { ++closeSignals; });
    form.slot_btn_window_mbtn_ok_clicked();
    EXPECT_EQ(form.oks, 1);
    EXPECT_EQ(closeSignals, 0) << "the form decides itself whether OK closes it";
    form.closeButton()->emitClicked();
    EXPECT_EQ(closeSignals, 1);
}

TEST(PopupFrames, TypeBRunsOnCloseOnlyThroughItsCloseSlot)
{
    VoqInitResources();
    CountingFormB form;
    form.show();
    EXPECT_EQ(form.contentWidget()->size(), QSize(500, 300 - 104));
    int closeSignals = 0;
    QObject context;
    QObject::connect(&form, &FormMyDialogBase::signal_close_clicked, &context, [&] { ++closeSignals; });
    form.closeButton()->emitClicked();
    EXPECT_EQ(closeSignals, 1);
    EXPECT_EQ(form.closes, 0);
    form.slot_btn_window_close_clicked();
    EXPECT_EQ(closeSignals, 2);
    EXPECT_EQ(form.closes, 1);
}

} // namespace
