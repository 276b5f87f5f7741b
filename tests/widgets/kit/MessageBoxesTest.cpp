// The program's own confirmation boxes: what exec() answers for each button,
// the message width, where the box opens and what the name field lets through.

#include "support/AnsweringAsker.h"
#include "widgets/kit/boxes/MyMsgBox.h"
#include "widgets/kit/boxes/MyMsgBox_A.h"
#include "widgets/kit/boxes/MyMsgBox_A_Input.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/edits/FormMyDialogEdits.h"

#include "widgets/kit/KitTestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QValidator>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Clicks the button that `pick` names once the box runs modally.
template <class Box>
int ExecClicking(Box &box, std::function<QWidget *(Box &)> pick)
{
    QTimer::singleShot(0, &box, [&box, pick] { Click(pick(box)); });
    return box.exec();
}

} // namespace

TEST(MessageBoxes, ExecIsOneOnlyForOk)
{
    {
        MyMsgBox box(400, 240);
        EXPECT_EQ(ExecClicking<MyMsgBox>(box, [](MyMsgBox &b) { return (QWidget *)b.okButton(); }), 1);
    }
    {
        MyMsgBox box(400, 240);
        EXPECT_EQ(ExecClicking<MyMsgBox>(box, [](MyMsgBox &b) { return (QWidget *)b.cancelButton(); }), 0);
    }
    {
        MyMsgBox box(400, 240);
        EXPECT_EQ(ExecClicking<MyMsgBox>(box, [](MyMsgBox &b) { return (QWidget *)b.closeButton(); }), 0);
    }
    {
        MyMsgBox_A box(400, 188);
        EXPECT_EQ(ExecClicking<MyMsgBox_A>(box, [](MyMsgBox_A &b) { return (QWidget *)b.okButton(); }), 1);
    }
    {
        MyMsgBox_A box(400, 188);
        EXPECT_EQ(ExecClicking<MyMsgBox_A>(box, [](MyMsgBox_A &b) { return (QWidget *)b.closeButton(); }), 0);
    }
}

TEST(MessageBoxes, AnAnswererAnswersWithTheTextsShown)
{
    AnsweringAsker asker(0);
    MyMsgBox_A box(400, 188);
    box.setText("下载场景", "第一行", "第二行");
    box.setButtonTexts("充值", "");
    EXPECT_EQ(box.exec(), 1);
    ASSERT_EQ(asker.questions().size(), 1);
    EXPECT_EQ(asker.questions()[0].text, QString("第一行\n第二行"));
    EXPECT_EQ(asker.questions()[0].buttons, (QStringList{"充值", "取消"}));
    asker.SetAnswer(1);
    EXPECT_EQ(box.exec(), 0);
    asker.SetAnswer(-1);
    EXPECT_EQ(box.exec(), 0);
}

TEST(MessageBoxes, MessageWidthIsEightPixelsAGbkByteUpToTheBox)
{
    MyMsgBox box(400, 240);
    box.setText("t", "下载");  // two ideographs: four GBK bytes
    EXPECT_EQ(box.messageLabel()->width(), 32);
    box.setText("t", "abc");
    EXPECT_EQ(box.messageLabel()->width(), 24);
    box.setText("t", QString(60, QChar(0x4E0B)));
    EXPECT_EQ(box.messageLabel()->width(), 340);
    EXPECT_TRUE(box.messageLabel()->wordWrap());

    box.setButtonTexts("", "不了");
    EXPECT_EQ(box.okButton()->text(), QString("确定"));
    EXPECT_EQ(box.cancelButton()->text(), QString("不了"));
}

TEST(MessageBoxes, PlacementIsCentredOnTheWindowAndClampedToTheScreen)
{
    const QRect screen(0, 0, 1600, 900);
    struct Case
    {
        QPoint corner;
        QPoint expected;
    } cases[] = {
        {{100, 50}, {100 + 360, 50 + 255}},
        {{-500, 10}, {0, 265}},
        {{10, -600}, {370, 0}},
        {{1500, 10}, {1200, 265}},
        {{10, 800}, {370, 660}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MyMsgBox::PlaceOnScreen(c.corner, 400, 240, screen), c.expected) << c.corner.x() << "," << c.corner.y();
}

TEST(MessageBoxes, TheNameFieldTakesIdeographsLettersDigitsAndUnderscores)
{
    MyMsgBox_A_Input box(400, 188);
    const QValidator *validator = box.inputField()->validator();
    ASSERT_NE(validator, nullptr);
    struct Case
    {
        QString text;
        QValidator::State state;
    } cases[] = {
        {"我的全景_01", QValidator::Acceptable}, {"abcd", QValidator::Acceptable},
        {"abc", QValidator::Intermediate},     {"a b c d", QValidator::Invalid},
        {"ab-cd", QValidator::Invalid},        {"名称，好", QValidator::Invalid},
        {QString(19, 'a'), QValidator::Invalid},
    };
    for (const Case &c : cases) {
        QString text = c.text;
        int pos = 0;
        EXPECT_EQ(validator->validate(text, pos), c.state) << c.text.toStdString();
    }
    EXPECT_EQ(box.inputField()->maxLength(), 18);
    EXPECT_TRUE(box.secondLabel()->isHidden());
    box.inputField()->setText("  新 名称  ");
    EXPECT_EQ(box.text(), QString("新 名称"));
}
