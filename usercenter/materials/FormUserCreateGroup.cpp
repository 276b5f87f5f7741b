#include "usercenter/materials/FormUserCreateGroup.h"

#include "app/FileLogger.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "login/LoginErrorInfo.h"
#include "shell/UiDriverManager.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/edits/FormMyDialogEdits.h"

#include <QGridLayout>
#include <QLabel>

namespace {

const char kDefaultGroup[] = "默认分组";
const int kGroupNameLength = 8;
const int kMaterialNameLength = 50;

QString Utf8(const char *text)
{
    return QString::fromUtf8(text);
}

MyButtonAlphaBack *FormButton(QWidget *parent, const QString &style, const char *text)
{
    auto *button = new MyButtonAlphaBack(parent, 1, false);
    button->setStyles(style, style);
    button->setTextStyle("color: rgb(255,255,255);font:18px;");
    button->setText(Utf8(text));
    button->setFixedSize(140, 40);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

FormUserCreateGroup::FormUserCreateGroup(QWidget *parent) : QWidget(parent), m_keyName("FormUserCreateGroup")
{
    setFixedSize(m_width, m_height);
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);

    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    const int heights[] = {30, 40, 22, 13, 40, 0, 40, 25};
    for (int row = 0; row < 8; ++row) {
        m_grid->setRowMinimumHeight(row, heights[row]);
        m_grid->setRowStretch(row, row == 5 ? 1 : 0);
    }
    m_grid->setColumnMinimumWidth(0, 40);
    m_grid->setColumnStretch(1, 1);
    m_grid->setColumnMinimumWidth(2, 40);

    m_titleBar = new QWidget(this);
    m_titleBar->setFixedSize(400, 30);
    ThisWidgetCommon::SetBackgroundColor(m_titleBar, 20, 172, 213, 0);
    m_title = new QLabel(Utf8("新建分组"), this);
    m_title->setStyleSheet("color:rgb(137,150,163);font:16px;");
    // Wide enough for the longest title ("修改分组名字").
    m_title->setMinimumSize(64, 22);
    m_name = new FormMyDialog_LineEdit(320, 40, this);
    m_error = new LoginErrorInfo(this);
    m_error->hide();
    m_ok = FormButton(this,
                      ".MyButtonAlphaBack{background: rgb(20,172,213);border:0px solid rgb(150,149,146);border-radius: 4px;}",
                      "确定");
    m_cancel = FormButton(
        this, ".MyButtonAlphaBack{background: rgb(221,221,221);border:0px solid rgb(150,149,146);border-radius: 4px;}",
        "取消");

    m_grid->addWidget(m_titleBar, 0, 0, 1, 3);
    m_grid->addWidget(m_title, 2, 1, Qt::AlignLeft);
    m_grid->addWidget(m_name, 4, 1);
    m_grid->addWidget(m_error, 5, 1, Qt::AlignVCenter);
    m_grid->addWidget(m_cancel, 6, 1, Qt::AlignLeft);
    m_grid->addWidget(m_ok, 6, 1, Qt::AlignRight);

    m_close = new My_button(2, this);
    m_close->setImage(":images/voq/common/btn_close_window_2.png");
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->move(m_width - 5 - m_close->width(), 5);
    m_close->raise();

    connect(m_ok, &MyButtonAlphaBack::clicked, this, &FormUserCreateGroup::slot_btn_window_mbtn_ok_clicked);
    connect(m_close, &My_button::clicked, this, &FormUserCreateGroup::signal_close_clicked);
    connect(m_cancel, &MyButtonAlphaBack::clicked, this, &FormUserCreateGroup::signal_close_clicked);
    connect(m_name, &QLineEdit::textEdited, this, &FormUserCreateGroup::slot_qle_group_name_edited);
}

void FormUserCreateGroup::Slot_ReloadThisUI(QString ui_key_name, QString str_json)
{
    if (ui_key_name != m_keyName)
        return;
    m_arguments = str_json;
    if (m_arguments.isEmpty()) {
        m_title->setText(Utf8("新建分组"));
        m_name->setMaxLength(kGroupNameLength);
        m_name->setPlaceholderText(Utf8("请输入分组名称(最多%1字)").arg(kGroupNameLength));
    } else if (m_arguments.contains("modify")) {
        m_title->setText(Utf8("修改分组名字"));
        m_name->setMaxLength(kGroupNameLength);
        m_name->setPlaceholderText(Utf8("请输入分组名称(最多%1字)").arg(kGroupNameLength));
    } else if (m_arguments.contains("EditMat")) {
        m_title->setText(Utf8("修改材质名字"));
        m_name->setMaxLength(kMaterialNameLength);
        m_name->setPlaceholderText(Utf8("请输入新的材质名字"));
    }
    m_name->clear();
    m_error->hide();
}

void FormUserCreateGroup::slot_btn_window_close_clicked()
{
    emit signal_close_clicked();
}

void FormUserCreateGroup::slot_qle_group_name_edited(QString)
{
    m_error->hide();
}

bool FormUserCreateGroup::IsGroupMode() const
{
    return m_arguments.isEmpty() || m_arguments.contains("modify");
}

bool FormUserCreateGroup::CheckGroupName(const QString &name)
{
    QString reason;
    if (name.isEmpty()) {
        reason = Utf8("无效的名字:请填入有效的名字");
    } else if (name == Utf8(kDefaultGroup)) {
        reason = Utf8("无效的名字:该名字系统占用，请使用其他的名字");
    } else if (name.contains('/')) {
        reason = Utf8("无效的名字:该名字包含不可用的符号 /，请去除");
    } else {
        QMap<QString, int> ids;
        QStringList names;
        MMSCMibSingleton<Voq_VR_DataDriver>::instance()->GetMyMaterialGroupNames(&ids, &names);
        if (names.contains(name))
            reason = Utf8("无效的名字:该名字已经存在了");
    }
    if (reason.isEmpty())
        return true;
    m_error->ShowError(reason);
    return false;
}

bool FormUserCreateGroup::CheckMatName(const QString &name)
{
    QString reason;
    if (name.isEmpty())
        reason = Utf8("无效的名字:请填入有效的名字");
    else if (name.contains('/'))
        reason = Utf8("无效的名字:该名字包含不可用的符号，请去除");
    if (reason.isEmpty())
        return true;
    m_error->ShowError(reason);
    return false;
}

void FormUserCreateGroup::slot_btn_window_mbtn_ok_clicked()
{
    const QString name = m_name->text().simplified();
    if (IsGroupMode()) {
        if (!CheckGroupName(name)) {
            m_error->show();
            m_name->clear();
            return;
        }
    } else if (!CheckMatName(name)) {
        m_error->show();
        return;
    }
    emit signal_close_clicked();

    UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
    Voq_VR_DataDriver *driver = MMSCMibSingleton<Voq_VR_DataDriver>::instance();
    const QStringList parts = m_arguments.split('/');
    // An id that is no number would name no group of the user.
    bool groupOk = false, materialOk = false;
    const int groupId = parts.size() > 1 ? parts.at(1).toInt(&groupOk) : 0;
    const int materialId = parts.size() > 2 ? parts.at(2).toInt(&materialOk) : 0;
    if (m_arguments.isEmpty()) {
        hub->ShowAppTrayMessage(Utf8("开始创建分组[%1]").arg(name), true);
        int newGroupId = 0;
        driver->ApiCreateGroup(name, &newGroupId);
    } else if (m_arguments.contains("modify")) {
        hub->ShowAppTrayMessage(Utf8("开始修改分组名字为[%1]").arg(name), true);
        if (groupOk)
            driver->ApiModifyGroup(groupId, name);
        else
            LogWarn("FormUserCreateGroup:no group id in " + m_arguments);
    } else if (m_arguments.contains("EditMat")) {
        hub->ShowAppTrayMessage(Utf8("开始修改材质名字为[%1]").arg(name), true);
        if (groupOk && materialOk)
            driver->ApiEditMaterial(groupId, materialId, name);
        else
            LogWarn("FormUserCreateGroup:no group and material id in " + m_arguments);
    }
}
