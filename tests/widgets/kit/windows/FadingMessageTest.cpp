// The fading toast: its fade's properties and the close at its end (the
// animation is moved to its end, never waited for), a second fade, the
// count-down of waitAndUnshow on timer events sent to the toast, and the
// corner notice's size.
#include "widgets/kit/windows/C_RightMsg.h"
#include "widgets/kit/windows/C_showMessage.h"

#include <QApplication>
#include <QLabel>
#include <QPropertyAnimation>
#include <QSignalSpy>
#include <QTimerEvent>

#include <gtest/gtest.h>

void VoqInitResources();

namespace {

TEST(FadingMessage, ShowsAtFullOpacityFadesOverThreeSecondsAndCloses)
{
    VoqInitResources();
    C_showMessage toast(nullptr);
    EXPECT_EQ(toast.messageLabel()->text(), QString::fromUtf8("共享成功"));
    EXPECT_FALSE(toast.isVisible());
    toast.showMessage(QString::fromUtf8("已复制"));
    EXPECT_TRUE(toast.isVisible());
    EXPECT_EQ(toast.messageLabel()->text(),
              QString::fromUtf8("<font color='#114375' style=' font-weight:600; font-size:12px; '>已复制</font>"));
    EXPECT_DOUBLE_EQ(toast.windowOpacity(), 1.0);
    QPropertyAnimation *first = toast.lastFade();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->targetObject(), &toast);
    EXPECT_EQ(first->propertyName(), QByteArray("windowOpacity"));
    EXPECT_EQ(first->duration(), 3000);
    EXPECT_EQ(first->startValue().toDouble(), 1.0);
    EXPECT_EQ(first->endValue().toDouble(), 0.0);
    EXPECT_EQ(first->state(), QAbstractAnimation::Running);
    EXPECT_FALSE(toast.mask().isEmpty());
    first->setCurrentTime(1500);
    EXPECT_NEAR(toast.windowOpacity(), 0.5, 0.01);

    // A second call shows the new text and starts its own fade from 1; the
    // earlier fade on the same property stops where it was, so it does not
    // close the new message early.
    QSignalSpy firstDone(first, &QAbstractAnimation::finished);
    toast.showMessage("b");
    QPropertyAnimation *second = toast.lastFade();
    ASSERT_NE(second, first);
    EXPECT_EQ(toast.messageLabel()->text(),
              "<font color='#114375' style=' font-weight:600; font-size:12px; '>b</font>");
    EXPECT_DOUBLE_EQ(toast.windowOpacity(), 1.0);
    EXPECT_EQ(second->state(), QAbstractAnimation::Running);
    EXPECT_EQ(first->state(), QAbstractAnimation::Stopped);
    EXPECT_EQ(firstDone.count(), 0);
    EXPECT_TRUE(toast.isVisible());
    // The second fade's end closes the toast.
    QSignalSpy secondDone(second, &QAbstractAnimation::finished);
    second->setCurrentTime(3000);
    EXPECT_EQ(secondDone.count(), 1);
    EXPECT_FALSE(toast.isVisible());
    EXPECT_EQ(first->parent(), &toast) << "kept, not deleted";
}

TEST(FadingMessage, WaitAndUnshowCountsItsSecondsOnTheToastsOwnTimer)
{
    VoqInitResources();
    C_showMessage toast(nullptr);
    QSignalSpy unshown(&toast, &C_showMessage::signalUnshow);
    // With no seconds given it emits at once and the toast goes.
    toast.waitAndUnshow();
    EXPECT_EQ(unshown.count(), 1);
    EXPECT_FALSE(toast.isWaiting());
    EXPECT_FALSE(toast.isVisible());

    toast.setWaitSeconds(2);
    toast.waitAndUnshow();
    EXPECT_TRUE(toast.isVisible());
    EXPECT_TRUE(toast.isWaiting());
    ASSERT_NE(toast.waitTimerId(), 0);
    EXPECT_EQ(unshown.count(), 1) << "the call returns without waiting";
    QTimerEvent step(toast.waitTimerId());
    QApplication::sendEvent(&toast, &step);
    EXPECT_EQ(toast.count(), 1);
    EXPECT_EQ(unshown.count(), 1);
    QApplication::sendEvent(&toast, &step);
    EXPECT_EQ(unshown.count(), 2);
    EXPECT_FALSE(toast.isWaiting());
    EXPECT_EQ(toast.waitTimerId(), 0);
    EXPECT_FALSE(toast.isVisible());
}

TEST(FadingMessage, AToastDestroyedWhileWaitingTakesItsCountDownWithIt)
{
    VoqInitResources();
    auto *toast = new C_showMessage(nullptr);
    int unshown = 0;
    QObject::connect(toast, &C_showMessage::signalUnshow, [&] { ++unshown; });
    toast->setWaitSeconds(5);
    toast->waitAndUnshow();
    ASSERT_TRUE(toast->isWaiting());
    delete toast;
    QCoreApplication::processEvents();
    EXPECT_EQ(unshown, 0);
}

TEST(CornerNotice, IsTwoHundredTwentyByOneHundredTwentyWithOrWithoutItsPicture)
{
    VoqInitResources();
    C_RightMsg notice(nullptr);
    EXPECT_FALSE(notice.isVisible());
    EXPECT_EQ(notice.size(), QSize(220, 120));
    EXPECT_FALSE(notice.pictureLabel()->pixmap(Qt::ReturnByValue).isNull());
    notice.show();
    notice.setPictureVisible(false);
    EXPECT_FALSE(notice.pictureLabel()->isVisible());
    EXPECT_EQ(notice.size(), QSize(220, 120));
    notice.setPictureVisible(true);
    EXPECT_TRUE(notice.pictureLabel()->isVisible());
}

} // namespace
