#include "shell/StageLevelWidgetsContainer.h"

#include "app/FileLogger.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "engine/FormIntroduceFrandleV1.h"
#include "library/scenes/FormSceneItemDetail_V1.h"
#include "shell/UiDriverManager.h"

#include <QGridLayout>
#include <QMouseEvent>

StageLevelWidgetsContainer::StageLevelWidgetsContainer(QWidget *parent)
    : QWidget(parent)
{
    InitFormTable();
    ThisWidgetCommon::SetBackgroundColorAlpha(this, 0, 0, 0, 150, 0);
    grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(grid);
    grid->setRowStretch(0, 1);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
    hub->RegisterUi(this, UiDriverManager::UiStageLevelContainer);
    connect(hub, &UiDriverManager::Signal_ShowFormOnStageLevelByKeyName, this,
            &StageLevelWidgetsContainer::Slot_ShowFormOnStageLevelByKeyName);
    hide();
}

void StageLevelWidgetsContainer::InitFormTable()
{
    // The forms of the other keys join with the pages that ask for them.
    formTable.insert(QStringLiteral("FormIntroduceFrandle"), nullptr);
    formTable.insert(QStringLiteral("FormSceneItemDetail"), nullptr);
}

void StageLevelWidgetsContainer::Slot_ShowFormOnStageLevelByKeyName(QString _form_key_name, QString str_json_data)
{
    if (!formTable.contains(_form_key_name)) {
        LogWarn(QStringLiteral("StageLevelWidgetsContainer: no form of the key %1").arg(_form_key_name));
        return;
    }
    ShowOnlyForm(_form_key_name, str_json_data);
    show();
    raise();
}

void StageLevelWidgetsContainer::Slot_CloseStageLevelWidgetsContainer()
{
    hide();
}

void StageLevelWidgetsContainer::ShowOnlyForm(const QString &key, const QString &args)
{
    for (auto it = formTable.begin(); it != formTable.end(); ++it) {
        if (it.key() == key) {
            if (!it.value())
                CreateFormByKeyName(key);
            emit Signal_FreshWidgetsUI(key, args);
            if (QWidget *form = formTable.value(key))
                form->show();
        } else if (it.value()) {
            it.value()->hide();
        }
    }
}

void StageLevelWidgetsContainer::CreateFormByKeyName(const QString &key)
{
    QWidget *form = nullptr;
    if (key == QLatin1String("FormIntroduceFrandle"))
        form = new FormIntroduceFrandleV1(this);
    else if (key == QLatin1String("FormSceneItemDetail"))
        form = new FormSceneItemDetail_V1(this);
    if (!form)
        return;
    grid->addWidget(form, 1, 1);
    // Every form offers these two by name, whatever its base.
    connect(form, SIGNAL(signal_close_clicked()), this, SLOT(Slot_CloseStageLevelWidgetsContainer()));
    connect(this, SIGNAL(Signal_FreshWidgetsUI(QString,QString)), form, SLOT(Slot_ReloadThisUI(QString,QString)));
    formTable[key] = form;
}

void StageLevelWidgetsContainer::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void StageLevelWidgetsContainer::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

void StageLevelWidgetsContainer::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
}
