#include "login/FormLoginForgetPSW.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "data/session/Login2_DataDriver.h"
#include "app/helpers/MessageAsker.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/buttons/My_button_Style_B.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace {

const int kMobileLength = 11;
// A new password must be longer than this.
const int kPasswordAtMost = 6;
const char kLabelStyle[] = "color:rgb(137,150,163);font:18px;";

void Warn(const char *text)
{
    MessageAsker::Warn(QString::fromUtf8("提醒"), QString::fromUtf8(text));
}

QLabel *Label(QWidget *page, const QRect &place, const QString &text)
{
    auto *label = new QLabel(page);
    label->setGeometry(place);
    label->setStyleSheet(kLabelStyle);
    label->setText(text);
    return label;
}

QLineEdit *LineInput(QWidget *page, const QRect &place)
{
    auto *input = new QLineEdit(page);
    input->setGeometry(place);
    return input;
}

MyButtonAlphaBack *BlueButton(QWidget *page, const QRect &place, const QString &text, int fontPx)
{
    auto *button = new MyButtonAlphaBack(page, 1, false);
    button->setGeometry(place);
    const QString style =
        ".MyButtonAlphaBack{background: rgb(20,172,213);border:0px solid rgb(150,149,146);border-radius: 4px;}";
    button->setStyles(style, style);
    button->setTextStyle(QString("color: rgb(255,255,255);font:%1px;").arg(fontPx));
    button->setText(text);
    return button;
}

My_button_Style_B *StepImage(QWidget *panel, int frames, const QString &strip, int x)
{
    auto *image = new My_button_Style_B(frames, panel);
    image->setImage(strip);
    image->move(x, 66);
    return image;
}

} // namespace

FormLoginForgetPSW::FormLoginForgetPSW(QWidget *parent) : QWidget(parent)
{
    ThisWidgetCommon::SetBackgroundColorAlpha(this, 3, 3, 3, 150, 0);
    BuildPanel();
    BuildPage1();
    BuildPage2();
    BuildPage3();
    SetStep(StepMobile);
}

void FormLoginForgetPSW::BuildPanel()
{
    m_outerGrid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_outerGrid);
    for (int i : {0, 2}) {
        m_outerGrid->setRowStretch(i, 1);
        m_outerGrid->setColumnStretch(i, 1);
    }
    m_panel = new QWidget(this);
    m_panel->setFixedSize(m_panelWidth, m_panelHeight);
    ThisWidgetCommon::SetBackgroundColor(m_panel, 255, 255, 255, 0);
    m_outerGrid->addWidget(m_panel, 1, 1);

    m_panelGrid = new QGridLayout(m_panel);
    ThisWidgetCommon::ZeroGridLayout(m_panelGrid);
    m_panelGrid->setRowMinimumHeight(0, 125);
    m_panelGrid->setRowStretch(2, 1);
    m_panelGrid->setColumnMinimumWidth(0, 40);
    m_panelGrid->setColumnMinimumWidth(2, 40);
    m_panelGrid->setColumnStretch(1, 1);
    auto *separator = new QWidget(m_panel);
    separator->setFixedHeight(2);
    ThisWidgetCommon::SetBackgroundColor(separator, 240, 240, 240, 0);
    m_panelGrid->addWidget(separator, 1, 0, 1, 3);
    for (QWidget *&page : m_pages) {
        page = new QWidget(m_panel);
        m_panelGrid->addWidget(page, 2, 1);
    }

    m_close = new My_button(2, m_panel);
    m_close->setImage(":images/voq/common/btn_close_window_2.png");
    m_close->move(m_panelWidth - 5 - m_close->width(), 5);
    m_stepImages[0] = StepImage(m_panel, 2, ":images/voqvr/login/btn_enter_mobile.png", 40);
    m_stepImages[1] = StepImage(m_panel, 3, ":images/voqvr/login/btn_set_new_psw.png", 350);
    m_stepImages[2] = StepImage(m_panel, 2, ":images/voqvr/login/btn_done.png", 615);
    connect(m_close, &My_button::clicked, this, &FormLoginForgetPSW::slot_btn_window_close_clicked);
}

void FormLoginForgetPSW::BuildPage1()
{
    QWidget *page = m_pages[0];
    Label(page, QRect(190, 86, 65, 25), QString::fromUtf8("手机号"));
    m_mobile = LineInput(page, QRect(280, 80, 300, 40));
    m_mobile->setMaxLength(kMobileLength);
    m_mobile->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]+"), m_mobile));
    Label(page, QRect(190, 158, 65, 25), QString::fromUtf8("验证码"));
    m_code = LineInput(page, QRect(280, 148, 170, 40));
    m_getCode = BlueButton(page, QRect(460, 148, 120, 40), QString::fromUtf8("获取验证码"), 14);
    m_next1 = BlueButton(page, QRect(300, 268, 170, 40), QString::fromUtf8("下一步"), 18);
    connect(m_getCode, &MyButtonAlphaBack::clicked, this, &FormLoginForgetPSW::slot_btn_get_identify_code_clicked);
    connect(m_next1, &MyButtonAlphaBack::clicked, this, &FormLoginForgetPSW::slot_btn_page_1_clicked);
}

void FormLoginForgetPSW::BuildPage2()
{
    QWidget *page = m_pages[1];
    Label(page, QRect(190, 86, 105, 25), QString::fromUtf8("输入新密码"));
    m_password = LineInput(page, QRect(310, 80, 270, 40));
    Label(page, QRect(190, 158, 105, 25), QString::fromUtf8("确认新密码"));
    m_confirm = LineInput(page, QRect(310, 148, 270, 40));
    // Hidden echo: a new password is never shown on the screen.
    m_password->setEchoMode(QLineEdit::Password);
    m_confirm->setEchoMode(QLineEdit::Password);
    m_next2 = BlueButton(page, QRect(300, 268, 170, 40), QString::fromUtf8("下一步"), 18);
    connect(m_next2, &MyButtonAlphaBack::clicked, this, &FormLoginForgetPSW::slot_btn_page_2_clicked);
}

void FormLoginForgetPSW::BuildPage3()
{
    QWidget *page = m_pages[2];
    m_doneIcon = new QWidget(page);
    ThisWidgetCommon::SetBackgroundPixmap(m_doneIcon, ":images/voqvr/login/ic_done_succ.png", 0, true);
    m_doneIcon->move(330, 46);
    m_doneText = Label(page, QRect(203, 180, 355, 25), QString::fromUtf8("新密码设置成功！请牢记新设置的密码。"));
    m_backToLogin = BlueButton(page, QRect(300, 268, 170, 40), QString::fromUtf8("返回登录页"), 18);
    connect(m_backToLogin, &MyButtonAlphaBack::clicked, this, &FormLoginForgetPSW::slot_btn_window_close_clicked);
}

void FormLoginForgetPSW::SetStep(int step)
{
    static const int frames[3][3] = {{1, 1, 1}, {2, 2, 1}, {2, 3, 2}};
    if (step < StepMobile || step > StepDone)
        return;
    m_step = step;
    for (int i = 0; i < 3; ++i) {
        m_pages[i]->setVisible(i == step);
        m_stepImages[i]->setState(frames[step][i]);
    }
}

void FormLoginForgetPSW::ClearInputs()
{
    m_mobile->clear();
    m_code->clear();
    m_password->clear();
    m_confirm->clear();
    SetStep(StepMobile);
}

void FormLoginForgetPSW::Slot_ReloadThisUI(QString, QString) {}

void FormLoginForgetPSW::slot_btn_window_close_clicked()
{
    emit signal_close_clicked();
    hide();
}

void FormLoginForgetPSW::slot_btn_get_identify_code_clicked()
{
    if (m_mobile->text().size() < kMobileLength) {
        Warn("请填入有效的手机号");
        return;
    }
    // No countdown here, and a refusal is not told.
    if (Login2_DataDriver::instance()->APIRequestIdentifyingCode(m_mobile->text()))
        m_values.insert("mobile", m_mobile->text());
}

void FormLoginForgetPSW::slot_btn_page_1_clicked()
{
    if (m_mobile->text().size() < kMobileLength) {
        Warn("请填入有效的手机号");
        return;
    }
    if (m_code->text().simplified().isEmpty()) {
        Warn("请填入验证码");
        return;
    }
    // A refusal reaches the recovery page through the driver's signal; the
    // dialog stays on this step.
    if (!Login2_DataDriver::instance()->APIVerifyIdentifyingCode(m_mobile->text(), m_code->text()))
        return;
    m_values.insert("mobile", m_mobile->text());
    SetStep(StepNewPassword);
}

void FormLoginForgetPSW::slot_btn_page_2_clicked()
{
    const QString password = m_password->text().simplified();
    const QString confirmation = m_confirm->text().simplified();
    if (password.size() <= kPasswordAtMost) {
        Warn("请填入新密码,大于6位");
        return;
    }
    if (confirmation.size() <= kPasswordAtMost) {
        Warn("请填入确认新密码,大于6位");
        return;
    }
    if (password != confirmation) {
        Warn("密码不一致,请确认");
        return;
    }
    if (Login2_DataDriver::instance()->APISetForgetPwd(m_values.value("mobile"), m_code->text(), password,
                                                       confirmation))
        SetStep(StepDone);
}
