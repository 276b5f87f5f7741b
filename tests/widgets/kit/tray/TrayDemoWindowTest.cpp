// The tray demo window against a recording tray icon: the balloons each kind
// of click gets, the button's balloon, the tray menu and that the process's
// codecs stay as they were.
#include "platform/TrayIcon.h"
#include "widgets/kit/tray/Window.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTextCodec>

#include <gtest/gtest.h>

void VoqInitResources();

namespace {

class TrayDemoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VoqInitResources();
        Tray::SetFactory([this] { return fake = new FakeTrayIcon(); });
        localeCodec = QTextCodec::codecForLocale();
        window = std::make_unique<Window>();
    }
    void TearDown() override
    {
        window.reset();
        Tray::SetFactory(nullptr);
    }

    FakeTrayIcon *fake = nullptr;
    QTextCodec *localeCodec = nullptr;
    std::unique_ptr<Window> window;
};

const QString kTestMessage = QString::fromUtf8("测试内容单击、双击、中键、按钮");

TEST_F(TrayDemoTest, EachKindOfClickGetsItsBalloon)
{
    ASSERT_NE(fake, nullptr);
    struct Case {
        QSystemTrayIcon::ActivationReason reason;
        const char *title;  // null: no balloon
    };
    const Case cases[] = {
        {QSystemTrayIcon::Trigger, "鼠标单击！"},
        {QSystemTrayIcon::DoubleClick, "鼠标双击！"},
        {QSystemTrayIcon::MiddleClick, "鼠标中键！"},
        {QSystemTrayIcon::Context, nullptr},
        {QSystemTrayIcon::Unknown, nullptr},
    };
    for (const Case &c : cases) {
        fake->messages.clear();
        fake->Activate(c.reason);
        if (!c.title) {
            EXPECT_TRUE(fake->messages.isEmpty()) << c.reason;
            continue;
        }
        ASSERT_EQ(fake->messages.size(), 1) << c.reason;
        EXPECT_EQ(fake->messages.at(0).title, QString::fromUtf8(c.title));
        EXPECT_EQ(fake->messages.at(0).message, kTestMessage);
        EXPECT_EQ(fake->messages.at(0).icon, QSystemTrayIcon::Information);
        EXPECT_EQ(fake->messages.at(0).milliseconds, 5000);
    }
}

TEST_F(TrayDemoTest, TheButtonsBalloonTheIconAndTheMenu)
{
    EXPECT_TRUE(fake->visible) << "shown at construction";
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(fake->toolTip, "a trayicon example");
    EXPECT_EQ(window->windowTitle(), "Corlith");
    EXPECT_EQ(window->button()->text(), "Hello World");
    EXPECT_EQ(window->button()->geometry(), QRect(20, 20, 160, 40));
    EXPECT_EQ(window->minimumSize(), QSize(200, 100));
    EXPECT_FALSE(fake->icon.isNull());

    window->button()->click();
    ASSERT_EQ(fake->messages.size(), 1);
    EXPECT_EQ(fake->messages.at(0).title, QString::fromUtf8("slot需要signal相同的参数进行传递"));
    EXPECT_EQ(fake->messages.at(0).message, kTestMessage);

    ASSERT_EQ(fake->menu, window->trayMenu());
    QStringList texts;
    for (QAction *action : fake->menu->actions())
        texts << (action->isSeparator() ? "-" : action->text());
    EXPECT_EQ(texts, QStringList({QString::fromUtf8("最小化 (&I)"), QString::fromUtf8("最大化 (&X)"),
                                  QString::fromUtf8("还原 (&R)"), "-", QString::fromUtf8("退出 (&Q)")}));
    window->show();
    fake->menu->actions().at(0)->trigger();
    EXPECT_FALSE(window->isVisible());
    fake->menu->actions().at(2)->trigger();
    EXPECT_TRUE(window->isVisible());

    EXPECT_EQ(QTextCodec::codecForLocale(), localeCodec) << "no codec of the process changes";
}

} // namespace
