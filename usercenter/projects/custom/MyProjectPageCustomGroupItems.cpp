#include "usercenter/projects/custom/MyProjectPageCustomGroupItems.h"

#include "app/helpers/ThisStringCommon.h"
#include "data/net/ThisJsonCommon.h"
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "library/scenes/MainPageVRSceneLib_Searcher.h"
#include "widgets/kit/labels/Clickable_QLabel.h"

#include <QGridLayout>
#include <QLabel>

MyProjectPageCustomGroupItems::MyProjectPageCustomGroupItems(QWidget *parent)
    : MyProjectPagePlanPage(parent, "MyProjectPageCustomGroupItems", Voq_VR_DataDriver::kMySceneGroup, false)
{
    const int heights[] = {25, 40, 5, 30, 58};
    for (int row = 0; row < 5; ++row)
        layout->setRowMinimumHeight(row, heights[row]);
    layout->setRowStretch(5, 1);
    layout->setRowMinimumHeight(7, 25);
    layout_top->addWidget(searcher, 0, 4);
    layout->addLayout(layout_top, 1, 1);

    AddSaleFilter();
    auto *bar = new MyProjectPageCustomGroupItems_OptBar(this);
    PlaceParts(bar, new MyProjectPageCustomGroupItems_Frame(this), 2, nullptr);

    label_home = new Clickable_QLabel(this);
    label_home->setText(QString::fromUtf8("自制方案"));
    label_home->setStyleSheet("color:rgb(72,72,72);font:14px");
    label_home->setFixedSize(74, 20);
    label_home->setCursor(Qt::PointingHandCursor);
    label_home->move(40, 35);
    label_home->raise();
    label_project = new QLabel(QString::fromUtf8("> 某某场景"), this);
    label_project->setTextFormat(Qt::PlainText);  // the project's name, from the sibling tool's server
    label_project->setStyleSheet("color:rgb(135,135,135);font:14px");
    label_project->setFixedSize(380, 20);
    label_project->move(113, 35);

    // The group level of the owner, when it has one.
    if (owner && owner->metaObject()->indexOfSlot("Slot_LoadIndexPage()") >= 0)
        connect(label_home, SIGNAL(clicked()), owner, SLOT(Slot_LoadIndexPage()));
}

void MyProjectPageCustomGroupItems::Slot_ReloadUI(QString, QString str_json)
{
    bool number = false;
    const uint id = str_json.toUInt(&number);
    project_id = number ? int(id) : 0;
    Voq_VR_DataDriver::instance()->SetText(Voq_VR_DataDriver::kMySceneGroup, "current_pro_id",
                                           QString::number(project_id));
    if (project_id == 0)
        return;
    Json::Value project;
    if (!Voq_VR_DataDriver::instance()->GetCustomProjectJson(project_id, project))
        return;
    QString name = ThisJsonCommon::GetString(project, "proName").simplified();
    if (name.isEmpty())
        name = "---";
    label_project->setText("> " + ThisStringCommon::ElideChars(name, 25, 25));
    frame->SetProjectId(ThisJsonCommon::GetInt(project, "id"));
    Voq_VR_DataDriver::instance()->ApiGetMaterialsByIds(ThisJsonCommon::GetString(project, "mat"));
}
