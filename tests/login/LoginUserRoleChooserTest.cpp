// The registrant role chooser: six fixed roles in a popup list, the chosen id
// and a signal at every choice.

#include "login/controls/LoginUserRoleChooser.h"
#include "login/controls/LoginUserRoleChooser_List.h"
#include "login/controls/LoginUserRoleChooser_RowItem.h"
#include "tests/login/LoginTestSupport.h"

#include <QGridLayout>
#include <QTest>

#include <gtest/gtest.h>

void VoqInitResources();

using namespace logintest;

TEST(LoginUserRoleChooser, ChoosingADesignerGivesIdTwoAndASignalEachTime)
{
    VoqInitResources();
    QWidget page;
    auto *field = new LoginUserRoleChooser(&page);
    field->setFixedSize(160, 40);
    field->move(30, 50);
    page.show();
    QList<int> signalled;
    QObject::connect(field, &LoginUserRoleChooser::signal_menu_button_click, &page,
                     [&signalled](int id) { signalled << id; });
    EXPECT_EQ(field->GetRoleId(), -1);
    EXPECT_TRUE(field->valueLabel()->text().isEmpty());
    EXPECT_EQ(field->arrowWidget()->size(), QSize(12, 8));

    LoginUserRoleChooser_List *list = field->listPopup();
    EXPECT_FALSE(list->isVisible());
    EXPECT_TRUE(list->windowFlags() & Qt::Popup);
    QStringList texts;
    QList<int> ids;
    for (LoginUserRoleChooser_RowItem *row : list->rows()) {
        texts << row->textLabel()->text();
        ids << row->Index();
    }
    EXPECT_EQ(texts, QString::fromUtf8("个人业主,设计师,装饰企业,家居建材业,房地产企业,其他").split(','));
    EXPECT_EQ(ids, QList<int>({1, 2, 3, 4, 5, 6}));

    for (int time = 1; time <= 2; ++time) {
        QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(2, 2));
        ASSERT_TRUE(list->isVisible());
        const QPoint corner = field->mapToGlobal(QPoint(0, 0));
        EXPECT_EQ(list->geometry(), QRect(corner.x(), corner.y() + 41, 160, 180));
        QTest::mouseClick(list->rows()[1], Qt::LeftButton, {}, QPoint(2, 2));
        EXPECT_FALSE(list->isVisible());
        EXPECT_EQ(field->valueLabel()->text(), QString::fromUtf8("设计师"));
        EXPECT_EQ(field->GetRoleId(), 2);
    }
    EXPECT_EQ(signalled, QList<int>({2, 2}));

    field->Slot_item_clicked(6);
    EXPECT_EQ(field->valueLabel()->text(), QString::fromUtf8("其他"));
    EXPECT_EQ(signalled.last(), 6);
}

TEST(LoginUserRoleChooser, HoveredRowGreysAndMovesItsTextLeft)
{
    QWidget page;
    auto *field = new LoginUserRoleChooser(&page);
    LoginUserRoleChooser_RowItem *row = field->listPopup()->rows()[0];
    EXPECT_EQ(row->grid()->columnMinimumWidth(1), 9);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(row, &enter);
    EXPECT_EQ(row->grid()->columnMinimumWidth(1), 0);
    EXPECT_TRUE(row->styleSheet().contains("background:rgb(222,222,222)"));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(row, &leave);
    EXPECT_EQ(row->grid()->columnMinimumWidth(1), 9);
    EXPECT_TRUE(row->styleSheet().contains("background:transparent"));
}
