#include "shell/StageLevelWidgetsContainer.h"

#include "app/FileLogger.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "shell/FormIntroduceFrandleV1.h"
#include "library/materials/FormMatAddCollection.h"
#include "library/materials/FormMatItemDetail.h"
#include "library/materials/FormMatItemDetailAlpha.h"
#include "library/materials/MainPageMatCenter.h"
#include "library/materials/MatCtgFilter.h"
#include "library/scenes/FormSceneItemDetail_V1.h"
#include "login/FormUserCharge.h"
#include "login/FormUserKickedLogout.h"
#include "shell/StagePlaceholderForm.h"
#include "shell/UiDriverManager.h"
#include "usercenter/panoramas/Form360PanoDetail.h"
#include "usercenter/projects/forms/FormUserShare.h"
#include "usercenter/projects/forms/FormUserUploadProjectScene.h"
#include "usercenter/account/FormUserChangeMobile_B.h"
#include "usercenter/account/FormUserChangeNick.h"
#include "usercenter/account/FormUserChangePassword.h"
#include "usercenter/materials/FormUserCreateGroup.h"
#include "usercenter/materials/FormUserUploadMat_V3.h"
#include "widgets/kit/pictures/SelectAvatarWidget.h"

#include <QGridLayout>
#include <QMouseEvent>

namespace {

// Each key with the class the overlay makes for it. A key whose form is not
// built yet shows a plain form naming the key.
const char *const kFormKeys[] = {
    "FormUserKickedLogout",   "FormUserUploadMat",      "FormUserCreateGroup",    "FormSceneItemDetail",
    "SelectAvatarWidget",     "FormUserChangeMobile",   "FormUserChangeMobile_B", "FormUserChangePassword",
    "FormUserChangeNick",     "FormUserCharge",         "FormMatAddCollection",   "FormMatItemDetail",
    "FormMatItemDetailAlpha", "FormIntroduceFrandle",   "FormUserUploadProjectScene", "Form360PanoDetail",
    "FormUserShare",
};

} // namespace

StageLevelWidgetsContainer::StageLevelWidgetsContainer(QWidget *parent) : QWidget(parent), m_window(parent)
{
    InitFormTable();
    ThisWidgetCommon::SetBackgroundColorAlpha(this, 3, 3, 3, 80, 0);
    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_grid->setColumnStretch(0, 1);
    m_grid->setColumnMinimumWidth(0, 30);
    m_grid->setColumnStretch(1, 0);
    m_grid->setColumnStretch(2, 1);
    m_grid->setColumnMinimumWidth(2, 30);
    m_grid->setRowStretch(0, 1);
    m_grid->setRowStretch(1, 0);
    m_grid->setRowStretch(2, 1);
    UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
    connect(hub, &UiDriverManager::Signal_ShowFormOnStageLevelByKeyName, this,
            &StageLevelWidgetsContainer::Slot_ShowFormOnStageLevelByKeyName, Qt::QueuedConnection);
    hide();
    hub->RegisterUi(this, UiDriverManager::UiStageLevelContainer);
}

void StageLevelWidgetsContainer::InitFormTable()
{
    for (const char *key : kFormKeys)
        m_formTable.insert(QString::fromLatin1(key), nullptr);
}

void StageLevelWidgetsContainer::Slot_ShowFormOnStageLevelByKeyName(QString _form_key_name, QString str_json_data)
{
    ShowOnlyForm(_form_key_name, str_json_data);
    show();
}

void StageLevelWidgetsContainer::Slot_CloseStageLevelWidgetsContainer()
{
    hide();
}

void StageLevelWidgetsContainer::ShowOnlyForm(const QString &key, const QString &args)
{
    if (!m_formTable.contains(key)) {
        LogWarn("StageLevelWidgetsContainer::ShowOnlyForm: no form of the key " + key);
        return;
    }
    for (auto it = m_formTable.begin(); it != m_formTable.end(); ++it) {
        if (it.key() == key) {
            if (!it.value())
                CreateFormByKeyName(key);
            emit Signal_FreshWidgetsUI(key, args);
            m_shownKey = key;
            PlaceForm();
            if (QWidget *form = m_formTable.value(key))
                form->show();
        } else if (it.value()) {
            it.value()->hide();
        }
    }
}

QWidget *StageLevelWidgetsContainer::MakeForm(const QString &key)
{
    if (key == QLatin1String("FormUserKickedLogout"))
        return new FormUserKickedLogout(this);
    if (key == QLatin1String("FormUserUploadMat"))
        return new FormUserUploadMat_V3(this);
    if (key == QLatin1String("FormUserCreateGroup"))
        return new FormUserCreateGroup(this);
    if (key == QLatin1String("FormSceneItemDetail"))
        return new FormSceneItemDetail_V1(this);
    if (key == QLatin1String("FormMatAddCollection"))
        return new FormMatAddCollection(this);
    if (key == QLatin1String("FormMatItemDetail"))
        return new FormMatItemDetail(this);
    if (key == QLatin1String("FormMatItemDetailAlpha"))
        return new FormMatItemDetailAlpha(this);
    if (key == QLatin1String("FormUserUploadProjectScene"))
        return new FormUserUploadProjectScene(this);
    if (key == QLatin1String("FormIntroduceFrandle"))
        return new FormIntroduceFrandleV1(this);
    if (key == QLatin1String("Form360PanoDetail"))
        return new Form360PanoDetail(this);
    if (key == QLatin1String("FormUserShare"))
        return new FormUserShare(this);
    if (key == QLatin1String("SelectAvatarWidget"))
        return new SelectAvatarWidget(this);
    if (key == QLatin1String("FormUserChangeMobile"))
        return new FormUserChangeMobile(this);
    if (key == QLatin1String("FormUserChangeMobile_B"))
        return new FormUserChangeMobile_B(this);
    if (key == QLatin1String("FormUserChangePassword"))
        return new FormUserChangePassword(this);
    if (key == QLatin1String("FormUserChangeNick"))
        return new FormUserChangeNick(this);
    if (key == QLatin1String("FormUserCharge"))
        return new FormUserCharge(this);
    if (m_formTable.contains(key))
        return new StagePlaceholderForm(key, key, this);
    return nullptr;
}

void StageLevelWidgetsContainer::CreateFormByKeyName(const QString &key)
{
    QWidget *form = MakeForm(key);
    if (!form)
        return;
    m_grid->addWidget(form, 1, 1);
    // By name: the forms share the signal and slot names, not a base class.
    connect(form, SIGNAL(signal_close_clicked()), this, SLOT(Slot_CloseStageLevelWidgetsContainer()));
    connect(this, SIGNAL(Signal_FreshWidgetsUI(QString, QString)), form, SLOT(Slot_ReloadThisUI(QString, QString)));
    m_formTable[key] = form;
}

int StageLevelWidgetsContainer::KeptLeft() const
{
    if (m_shownKey != QLatin1String("FormMatItemDetail"))
        return 0;
    auto *page = qobject_cast<MainPageMatCenter *>(
        MMSCMibSingleton<UiDriverManager>::instance()->GetUi(UiDriverManager::UiMatCenterPage));
    MatCtgFilter *panel = page ? page->CategoryFilter() : nullptr;
    if (!panel || !panel->isVisible() || panel->window() != window())
        return 0;
    return mapFrom(window(), panel->mapTo(window(), QPoint(panel->width(), 0))).x();
}

void StageLevelWidgetsContainer::PlaceForm()
{
    QWidget *form = m_formTable.value(m_shownKey);
    const int kept = KeptLeft();
    const int room = width() - kept;
    // The width the grid gives the form (a fixed size bounds its hint).
    const int formWidth =
        form ? form->sizeHint().expandedTo(form->minimumSize()).boundedTo(form->maximumSize()).width() : 0;
    if (form && kept > 0 && room >= formWidth) {
        // Centred in what lies right of the kept part.
        m_grid->setColumnStretch(0, 0);
        m_grid->setColumnMinimumWidth(0, kept + (room - formWidth) / 2);
        m_grid->setColumnMinimumWidth(2, 0);
    } else {
        m_grid->setColumnStretch(0, 1);
        m_grid->setColumnMinimumWidth(0, 30);
        m_grid->setColumnMinimumWidth(2, 30);
    }
    m_grid->invalidate();
}

void StageLevelWidgetsContainer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    PlaceForm();
}

void StageLevelWidgetsContainer::mousePressEvent(QMouseEvent *event)
{
    MMSCMibSingleton<UiDriverManager>::instance()->MainWindowMousePress(event);
}

void StageLevelWidgetsContainer::mouseReleaseEvent(QMouseEvent *event)
{
    MMSCMibSingleton<UiDriverManager>::instance()->MainWindowMouseRelease(event);
}

void StageLevelWidgetsContainer::mouseMoveEvent(QMouseEvent *event)
{
    MMSCMibSingleton<UiDriverManager>::instance()->MainWindowMouseMove(event);
}
