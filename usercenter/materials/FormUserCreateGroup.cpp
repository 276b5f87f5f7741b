/*
 * Runs one name field in three modes that are told apart by the argument string. Slot_ReloadThisUI
 * stores the arguments and sets title, length limit and hint to match. The OK slot cleans up the
 * name, checks it by the rules of the mode, closes the popup and calls the driver with the ids cut
 * out of the same arguments. So m_arguments is the state that links the two slots and must not
 * change between them.
 */
#include "usercenter/materials/FormUserCreateGroup.h"

#include "app/FileLogger.h"
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "login/LoginErrorInfo.h"
#include "shell/UiDriverManager.h"
#include "widgets/kit/edits/FormMyDialogEdits.h"

#include <QLabel>

namespace {

const char kDefaultGroup[] = "默认分组";
const int kGroupNameLength = 8;
const int kMaterialNameLength = 50;

} // namespace

FormUserCreateGroup::FormUserCreateGroup(QWidget *parent)
    : FormUserNameFieldBase(parent, "FormUserCreateGroup", Qt::AlignRight)
{
    m_title->setText(QString::fromUtf8("新建分组"));
    // Wide enough for the longest title ("修改分组名字").
    m_title->setMinimumSize(64, 22);
}

void FormUserCreateGroup::Slot_ReloadThisUI(QString ui_key_name, QString str_json)
{
    // The key tells which popup a reload is meant for; a reload for another one must leave this
    // form as it is.
    if (ui_key_name != m_keyName)
        return;
    m_arguments = str_json;
    if (m_arguments.isEmpty()) {
        m_title->setText(QString::fromUtf8("新建分组"));
        m_name->setMaxLength(kGroupNameLength);
        m_name->setPlaceholderText(QString::fromUtf8("请输入分组名称(最多%1字)").arg(kGroupNameLength));
    } else if (m_arguments.contains("modify")) {
        m_title->setText(QString::fromUtf8("修改分组名字"));
        m_name->setMaxLength(kGroupNameLength);
        m_name->setPlaceholderText(QString::fromUtf8("请输入分组名称(最多%1字)").arg(kGroupNameLength));
    } else if (m_arguments.contains("EditMat")) {
        m_title->setText(QString::fromUtf8("修改材质名字"));
        m_name->setMaxLength(kMaterialNameLength);
        m_name->setPlaceholderText(QString::fromUtf8("请输入新的材质名字"));
    }
    // Name and error line are emptied in each mode, so nothing typed for one group or material
    // shows up for the next.
    m_name->clear();
    m_error->hide();
}

bool FormUserCreateGroup::IsGroupMode() const
{
    // Must agree with the branches in Slot_ReloadThisUI: both the create and the rename mode take
    // the group rules, and the rest takes the material rules.
    return m_arguments.isEmpty() || m_arguments.contains("modify");
}

bool FormUserCreateGroup::CheckGroupName(const QString &name)
{
    QString reason;
    if (name.isEmpty()) {
        reason = QString::fromUtf8("无效的名字:请填入有效的名字");
    } else if (name == QString::fromUtf8(kDefaultGroup)) {
        // The name of the default group is reserved, so no group of the user can be created with
        // it or renamed to it.
        reason = QString::fromUtf8("无效的名字:该名字系统占用，请使用其他的名字");
    } else if (name.contains('/')) {
        reason = QString::fromUtf8("无效的名字:该名字包含不可用的符号 /，请去除");
    } else {
        QMap<QString, int> ids;
        QStringList names;
        MMSCMibSingleton<Voq_VR_DataDriver>::instance()->GetMyMaterialGroupNames(&ids, &names);
        // The group list is fetched last, for a name that has passed the simpler tests. The
        // comparison is exact, so "abc" and "ABC" count as two names.
        if (names.contains(name))
            reason = QString::fromUtf8("无效的名字:该名字已经存在了");
    }
    if (reason.isEmpty())
        return true;
    m_error->ShowError(reason);
    return false;
}

// Looser than the group check: a material may bear a name that is already in use, so no list is
// asked for.
bool FormUserCreateGroup::CheckMatName(const QString &name)
{
    QString reason;
    if (name.isEmpty())
        reason = QString::fromUtf8("无效的名字:请填入有效的名字");
    else if (name.contains('/'))
        reason = QString::fromUtf8("无效的名字:该名字包含不可用的符号，请去除");
    if (reason.isEmpty())
        return true;
    m_error->ShowError(reason);
    return false;
}

void FormUserCreateGroup::slot_btn_window_mbtn_ok_clicked()
{
    // simplified() trims the ends and folds inner runs of white space, so a name of blanks becomes
    // empty and is refused by both checks.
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
    // The popup closes before the request goes out. The arguments are read after this signal, so a
    // slot connected to it must not reload or delete the form.
    emit signal_close_clicked();

    UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
    Voq_VR_DataDriver *driver = MMSCMibSingleton<Voq_VR_DataDriver>::instance();
    // "modify/12" gives the parts "modify" and "12", so groupId is 12 and materialId stays 0;
    // "EditMat/12/345" gives 12 and 345. A missing part leaves its flag false, and the call that
    // needs it is replaced by a warning.
    const QStringList parts = m_arguments.split('/');
    // An id that is no number would name no group of the user.
    bool groupOk = false, materialOk = false;
    const int groupId = parts.size() > 1 ? parts.at(1).toInt(&groupOk) : 0;
    const int materialId = parts.size() > 2 ? parts.at(2).toInt(&materialOk) : 0;
    if (m_arguments.isEmpty()) {
        hub->ShowAppTrayMessage(QString::fromUtf8("开始创建分组[%1]").arg(name), true);
        int newGroupId = 0;
        driver->ApiCreateGroup(name, &newGroupId);
    } else if (m_arguments.contains("modify")) {
        hub->ShowAppTrayMessage(QString::fromUtf8("开始修改分组名字为[%1]").arg(name), true);
        if (groupOk)
            driver->ApiModifyGroup(groupId, name);
        else
            LogWarn("FormUserCreateGroup:no group id in " + m_arguments);
    } else if (m_arguments.contains("EditMat")) {
        hub->ShowAppTrayMessage(QString::fromUtf8("开始修改材质名字为[%1]").arg(name), true);
        if (groupOk && materialOk)
            driver->ApiEditMaterial(groupId, materialId, name);
        else
            LogWarn("FormUserCreateGroup:no group and material id in " + m_arguments);
    }
}
