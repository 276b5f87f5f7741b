#include "widgets/kit/pictures/SelectUploadPicWidget.h"

#include "app/AppPaths.h"
#include "app/MMSCMibSingleton.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "widgets/kit/pictures/SelectUploadPic_Custom.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QGridLayout>

SelectUploadPicWidget::SelectUploadPicWidget(QWidget *parent) : QWidget(parent)
{
    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_grid->setRowStretch(0, 0);
    m_grid->setRowStretch(1, 0);
    m_grid->setRowStretch(2, 1);
    m_chooser = new SelectUploadPic_Custom(this);
    m_chooser->setFixedSize(848, 496);
    m_grid->addWidget(m_chooser, 0, 0);
}

void SelectUploadPicWidget::Slot_ReloadThisUI(QString, QString str_path)
{
    m_chooser->setPicture(str_path);
}

void SelectUploadPicWidget::onClickConfirmBtn()
{
    const QString path = MMSCMibSingleton<AppPaths>::instance()->GetDataDir() + "HeadImage/"
                         + QDateTime::currentDateTime().toString("yyyyMMddhhmmss") + ".jpg";
    m_chooser->croppedThumbnail().save(path, "JPG", 50);
}

void SelectUploadPicWidget::closeEvent(QCloseEvent *event)
{
    event->accept();
}

#include "moc_SelectUploadPicWidget.cpp"
