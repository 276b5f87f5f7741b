#include "legacy/tasks/component/MainPageTasksComponent_ImageView.h"

#include "app/helpers/ThisImageCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "widgets/kit/controls/LabelPictureLoader.h"

#include <QGridLayout>
#include <QLabel>

MainPageTasksComponent_ImageView::MainPageTasksComponent_ImageView(QWidget *parent)
    : QWidget(parent)
    , m_parent(parent)
{
    setFixedSize(128, 156);
    m_picture = new QLabel(this);
    m_picture->setFixedSize(128, 128);
    m_picture->setStyleSheet("border:1px solid rgb(219,219,219);");
    ThisImageCommon::SetLabelSquarePicture(m_picture, 128, 128, ":images/voq/tasks/bg_component_default.png");
    m_caption = new QLabel(QStringLiteral("本地文件"), this);
    m_caption->setFixedSize(128, 28);
    m_caption->setAlignment(Qt::AlignCenter);
    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_grid->setRowStretch(0, 1);
    m_grid->setRowMinimumHeight(1, 28);
    m_grid->addWidget(m_picture, 0, 0);
    m_grid->addWidget(m_caption, 1, 0);
}

void MainPageTasksComponent_ImageView::SetImage(const QString &path)
{
    if (!path.isEmpty())
        m_path = path;
    // A picture not stored yet leaves the square empty, not the last one's;
    // it is read and decoded off the GUI thread, the square empty meanwhile.
    m_picture->clear();
    LabelPictureLoader::Show(m_picture, 128, 128, m_path, LabelPictureLoader::Square());
}
