#include "legacy/widgets/Ui_BarWidgetFrame.h"

#include "app/helpers/ThisImageCommon.h"
#include "app/helpers/ThisStringCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"
#include "widgets/kit/controls/C_WidgetBar.h"

#include <QGridLayout>
#include <QLabel>

namespace {

const int kTopBarHeight = 30;
const int kBottomBarHeight = 40;
const int kButtonW = 70;
const int kButtonH = 26;
const int kTitleWidthChars = 30;

} // namespace

Ui_BarWidgetFrame::Ui_BarWidgetFrame(int width, int height, QString title, QString picturePrefix, QWidget *parent)
    : QWidget(parent, Qt::Popup)
    , m_parent(parent)
    , m_titleText(title)
    , m_picturePrefix(picturePrefix)
    , m_width(width)
    , m_height(height)
{
    setupUi();
}

MyButtonAlphaBack *Ui_BarWidgetFrame::MakeButton(const QString &text)
{
    auto *button = new MyButtonAlphaBack(this, 1, true);
    button->setStyles(
        ".MyButtonAlphaBack{background: rgb(230,239,254);border:1px solid rgb(150,149,146);border-radius: 3px;}",
        ".MyButtonAlphaBack{background: rgb(251,252,253);border:1px solid rgb(150,149,146);border-radius: 3px;}");
    button->setTextStyle("color: rgb(51,51,51);");
    button->setShadowOffset(1, 1);
    button->setFixedSize(kButtonW, kButtonH);
    button->setText(text);
    return button;
}

void Ui_BarWidgetFrame::setupUi()
{
    setFixedSize(m_width, m_height);
    ThisWidgetCommon::SetBackgroundColor(this, 253, 253, 253, 0);
    ThisImageCommon::SetRoundedMask(this, 3);

    m_topBar = new C_WidgetBar(m_picturePrefix + "top_", m_width, kTopBarHeight, this);
    m_bottomBar = new C_WidgetBar(m_picturePrefix + "bottom_", m_width, kBottomBarHeight, this);
    m_leftLine = new QWidget(this);
    m_rightLine = new QWidget(this);
    for (QWidget *line : {m_leftLine, m_rightLine}) {
        line->setFixedWidth(1);
        ThisWidgetCommon::SetBackgroundColor(line, 178, 178, 178, 0);
    }
    m_title = new QLabel(this);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setStyleSheet("color:rgb(68,68,68);font:12px;");
    m_title->setText(m_titleText);
    m_ok = MakeButton(QStringLiteral("保存"));
    m_close = MakeButton(QStringLiteral("关闭"));

    m_mainLayout = new QGridLayout;
    ThisWidgetCommon::ZeroGridLayout(m_mainLayout);
    m_mainLayout->setRowStretch(0, 0);
    m_mainLayout->setRowMinimumHeight(0, kTopBarHeight);
    m_mainLayout->setRowStretch(1, 1);
    m_mainLayout->setRowStretch(2, 0);
    m_mainLayout->setRowMinimumHeight(2, kBottomBarHeight);
    m_middleLayout = new QGridLayout;
    ThisWidgetCommon::ZeroGridLayout(m_middleLayout);
    m_middleLayout->setColumnStretch(0, 0);
    m_middleLayout->setColumnStretch(1, 1);
    m_middleLayout->setColumnStretch(2, 0);
    setLayout(m_mainLayout);
    m_mainLayout->addWidget(m_topBar, 0, 0);
    m_mainLayout->addLayout(m_middleLayout, 1, 0);
    m_mainLayout->addWidget(m_bottomBar, 2, 0);
    m_middleLayout->addWidget(m_leftLine, 0, 0);
    m_middleLayout->addWidget(m_rightLine, 0, 2);

    // Over the bars, by absolute geometry.
    m_title->setGeometry(10, 5, m_width / 2, 20);
    m_ok->setGeometry(m_width - 150, m_height - 33, kButtonW, kButtonH);
    m_close->setGeometry(m_width - 75, m_height - 33, kButtonW, kButtonH);
    m_title->raise();
    m_ok->raise();
    m_close->raise();

    connect(m_ok, &MyButtonAlphaBack::clicked, this, &Ui_BarWidgetFrame::slot_mbtn_ok_clicked);
    connect(m_close, &MyButtonAlphaBack::clicked, this, &Ui_BarWidgetFrame::slot_mbtn_close_clicked);
}

void Ui_BarWidgetFrame::SetContent(QWidget *content)
{
    m_middleLayout->addWidget(content, 0, 1);
}

void Ui_BarWidgetFrame::SetOkHidden(bool hidden)
{
    m_ok->setHidden(hidden);
}

void Ui_BarWidgetFrame::SetTitle(QString title)
{
    m_title->setText(ThisStringCommon::ElideChars(title, 0, kTitleWidthChars));
}

void Ui_BarWidgetFrame::slot_mbtn_ok_clicked()
{
    hide();
    OnOk();
}

void Ui_BarWidgetFrame::slot_mbtn_close_clicked()
{
    hide();
}
