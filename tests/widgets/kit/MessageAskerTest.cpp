// The seam through which every modal box gets its answer: an installed
// answerer answers in the user's place, and without one the box itself runs.

#include "support/AnsweringAsker.h"
#include "app/helpers/MessageAsker.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

MessageQuestion YesNo()
{
    MessageQuestion q;
    q.icon = MessageQuestion::Question;
    q.title = QString::fromUtf8("提示");
    q.text = QString::fromUtf8("移走吗？");
    q.buttons << QString::fromUtf8("是") << QString::fromUtf8("否");
    q.defaultButton = 1;
    q.escapeButton = 1;
    return q;
}

// Runs `act` on the desktop box as soon as it is open.
void WhenBoxOpens(QObject *context, std::function<void(QMessageBox *)> act)
{
    auto *timer = new QTimer(context);
    QObject::connect(timer, &QTimer::timeout, context, [timer, act] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        timer->stop();
        timer->deleteLater();
        act(box);
    });
    timer->start(5);
}

} // namespace

TEST(MessageAsker, AnswererAnswersInsteadOfTheBoxAndTheOneBeforeComesBack)
{
    int shown = 0;
    const auto show = [&shown] {
        ++shown;
        return 7;
    };
    {
        AnsweringAsker outer(1);
        EXPECT_EQ(MessageAsker::Ask(YesNo(), show), 1);
        {
            AnsweringAsker inner(-1);
            EXPECT_EQ(MessageAsker::Ask(YesNo(), show), -1);
            MessageAsker::Warn(QString::fromUtf8("提醒"), QString::fromUtf8("请填入验证码"));
            ASSERT_EQ(inner.questions().size(), 2);
            const MessageQuestion &warning = inner.questions()[1];
            EXPECT_EQ(warning.icon, MessageQuestion::Warning);
            EXPECT_EQ(warning.title, QString::fromUtf8("提醒"));
            EXPECT_EQ(warning.text, QString::fromUtf8("请填入验证码"));
            EXPECT_EQ(warning.buttons, QStringList{QString::fromUtf8("确定")});
        }
        EXPECT_EQ(MessageAsker::Ask(YesNo(), show), 1);
        EXPECT_EQ(outer.texts(), (QStringList{QString::fromUtf8("移走吗？"), QString::fromUtf8("移走吗？")}));
    }
    EXPECT_EQ(shown, 0);
    // Nobody answers in the user's place any more: the box runs.
    EXPECT_EQ(MessageAsker::Ask(YesNo(), show), 7);
    EXPECT_EQ(shown, 1);
}

// The desktop box offers the buttons in the given order and answers with the
// index of the one clicked; closing it answers the escape button.
TEST(MessageAsker, DesktopBoxAnswersTheIndexOfTheClickedButton)
{
    QObject context;
    QStringList offered;
    WhenBoxOpens(&context, [&offered](QMessageBox *box) {
        for (QAbstractButton *b : box->buttons())
            offered << b->text();
        EXPECT_EQ(box->windowTitle(), QString::fromUtf8("提示"));
        EXPECT_EQ(box->text(), QString::fromUtf8("移走吗？"));
        EXPECT_EQ(box->defaultButton()->text(), QString::fromUtf8("否"));
        for (QAbstractButton *b : box->buttons()) {
            if (b->text() == QString::fromUtf8("是"))
                b->click();
        }
    });
    EXPECT_EQ(MessageAsker::Ask(YesNo()), 0);
    EXPECT_EQ(offered, (QStringList{QString::fromUtf8("是"), QString::fromUtf8("否")}));

    WhenBoxOpens(&context, [](QMessageBox *box) {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(box, &escape);
    });
    EXPECT_EQ(MessageAsker::Ask(YesNo()), 1);
}
