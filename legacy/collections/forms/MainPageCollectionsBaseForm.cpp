/*
 * Builds the common frame of the forms and routes its two buttons to the derived class. The
 * constructor stores the size and picture folder, then BuildFrame creates the bars, sides, buttons
 * and nested grids from them. A derived constructor adds its own widget with SetContent. Clicks
 * reach the public slots, which call the pure virtual OnOk and OnClose.
 */
#include "legacy/collections/forms/MainPageCollectionsBaseForm.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"
#include "widgets/kit/controls/C_WidgetBar.h"

#include <QGridLayout>
#include <QLabel>

namespace {

// The leading dot in the selector matches MyButtonAlphaBack itself but not classes derived from
// it.
const char *const kOkHover =
    ".MyButtonAlphaBack{background: rgb(15,145,255);border:1px solid rgb(2,100,208);border-radius: 3px;}";
const char *const kOkNormal =
    ".MyButtonAlphaBack{background: rgb(2,108,227);border:1px solid rgb(2,100,208);border-radius: 3px;}";
const char *const kCancelStyle =
    ".MyButtonAlphaBack{background: rgb(251,252,253);border:1px solid rgb(150,149,146);border-radius: 3px;}";

// The 70 by 28 size is repeated in BuildFrame's button geometry, so change both together.
MyButtonAlphaBack *MakeButton(QWidget *parent, const char *hover, const char *normal, const char *textStyle,
                              const QString &text)
{
    auto *button = new MyButtonAlphaBack(parent, 1, true);
    button->setStyles(hover, normal);
    button->setTextStyle(textStyle);
    button->setShadowOffset(1, 1);
    button->setFixedSize(70, 28);
    button->setText(text);
    return button;
}

} // namespace

const char *const MainPageCollectionsBaseForm::kCaptionStyle = "color:rgb(68,68,68);font: 12px;";

// The label sits at fixed coordinates outside any layout, so text wider than the geometry is cut
// off, and neighbours have to be kept clear by hand.
QLabel *MainPageCollectionsBaseForm::MakeLabel(const QString &text, const char *style, QRect geometry, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setStyleSheet(style);
    label->setFixedSize(geometry.size());
    label->move(geometry.topLeft());
    return label;
}

MainPageCollectionsBaseForm::MainPageCollectionsBaseForm(int width, int height, QString pictureFolder, QWidget *parent)
    : QWidget(parent)
    , m_parent(parent)
    , m_pictureFolder(pictureFolder)
    , m_width(width)
    , m_height(height)
{
    BuildFrame();
}

void MainPageCollectionsBaseForm::BuildFrame()
{
    setFixedSize(m_width, m_height);
    ThisWidgetCommon::SetBackgroundColor(this, 249, 249, 249, 0);

    m_topBar = new C_WidgetBar(m_pictureFolder + "top_", m_width, 10, this);
    m_bottomBar = new C_WidgetBar(m_pictureFolder + "bottom_", m_width, 42, this);

    // The side pictures are the popup's own, whatever the bars' folder.
    m_leftSide = new QWidget(this);
    m_leftSide->setFixedWidth(10);
    ThisWidgetCommon::SetBackgroundPixmap(m_leftSide, QStringLiteral(":images/voq/collections/popup/side_left.png"), 0,
                                          false);
    m_rightSide = new QWidget(this);
    m_rightSide->setFixedWidth(10);
    ThisWidgetCommon::SetBackgroundPixmap(m_rightSide, QStringLiteral(":images/voq/collections/popup/side_right.png"),
                                          0, false);

    m_ok = MakeButton(this, kOkHover, kOkNormal, "color: rgb(255,255,255);", QStringLiteral("确定"));
    m_cancel = MakeButton(this, kCancelStyle, kCancelStyle, "color: rgb(51,51,51);", QStringLiteral("取消"));

    // The outer grid stacks top bar, middle and bottom bar; the inner grid splits the middle into
    // left side, content and right side. In a 500 by 300 form the content gets at most 300 - 10 -
    // 42 = 248 pixels of height and 500 - 10 - 10 = 480 of width.
    m_mainGrid = new QGridLayout;
    ThisWidgetCommon::ZeroGridLayout(m_mainGrid);
    m_mainGrid->setRowStretch(0, 0);
    m_mainGrid->setRowMinimumHeight(0, 10);
    m_mainGrid->setRowStretch(1, 1);
    m_mainGrid->setRowStretch(2, 0);
    m_mainGrid->setRowMinimumHeight(2, 42);
    m_innerGrid = new QGridLayout;
    ThisWidgetCommon::ZeroGridLayout(m_innerGrid);
    m_innerGrid->setColumnStretch(0, 0);
    m_innerGrid->setColumnStretch(1, 1);
    m_innerGrid->setColumnStretch(2, 0);
    setLayout(m_mainGrid);
    m_mainGrid->addWidget(m_topBar, 0, 0);
    m_mainGrid->addLayout(m_innerGrid, 1, 0);
    m_mainGrid->addWidget(m_bottomBar, 2, 0);
    m_innerGrid->addWidget(m_leftSide, 0, 0);
    m_innerGrid->addWidget(m_rightSide, 0, 2);

    // Outside the layout, on the bottom bar, Cancel at the right.
    m_ok->setGeometry(m_width - 160, m_height - 36, 70, 28);
    // In a 500 by 300 form OK spans x 340 to 410 and Cancel x 420 to 490, both from y 264 to 292,
    // within the bar that begins at y 258.
    m_cancel->setGeometry(m_width - 80, m_height - 36, 70, 28);
    m_ok->raise();
    m_cancel->raise();

    connect(m_ok, &MyButtonAlphaBack::clicked, this, &MainPageCollectionsBaseForm::slot_mbtn_ok_clicked,
            Qt::DirectConnection);
    connect(m_cancel, &MyButtonAlphaBack::clicked, this, &MainPageCollectionsBaseForm::slot_mbtn_close_clicked,
            Qt::DirectConnection);
}

void MainPageCollectionsBaseForm::SetContent(QWidget *content)
{
    m_innerGrid->addWidget(content, 0, 1);
    // The buttons stay above the content.
    m_ok->raise();
    m_cancel->raise();
}

void MainPageCollectionsBaseForm::SetOkButtonHidden(bool hidden)
{
    // Cancel keeps its place, since the buttons are positioned by hand and no layout closes the
    // gap.
    m_ok->setHidden(hidden);
}

void MainPageCollectionsBaseForm::slot_mbtn_ok_clicked()
{
    // The virtual call happens at click time, when the derived form is fully constructed.
    OnOk();
}

void MainPageCollectionsBaseForm::slot_mbtn_close_clicked()
{
    OnClose();
}
