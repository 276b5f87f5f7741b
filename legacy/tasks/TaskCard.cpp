/*
 * Builds the frame of a task card and drives its picture and hover widget. LoadPicture either
 * shows a stored file or waits for a download that ends in Slot_head_pic_loaded. Enter and leave
 * events switch the hover widget, but not on a selected card.
 */
#include "legacy/tasks/TaskCard.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "legacy/tasks/TaskPictureLoader.h"

#include <QGridLayout>
#include <QLabel>

TaskCard::TaskCard(QWidget *table, int boxSide, int pictureSide, const char *border)
    : Father_Table_Flow_FastReload_Row(table)
    , m_table(table)
{
    setFixedSize(170, 200);
    setAutoFillBackground(true);
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);

    m_pictureBox = new QWidget(this);
    m_pictureBox->setFixedSize(boxSide, boxSide);
    m_picture = new QLabel(m_pictureBox);
    m_picture->setFixedSize(pictureSide, pictureSide);
    m_picture->setStyleSheet(QString::fromLatin1(border));
    m_picture->setAlignment(Qt::AlignCenter);
    m_pictureGrid = new QGridLayout(m_pictureBox);
    ThisWidgetCommon::ZeroGridLayout(m_pictureGrid);
    m_pictureGrid->addWidget(m_picture, 0, 0);

    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_grid->setRowStretch(0, 1);
    m_grid->addWidget(m_pictureBox, 0, 0, Qt::AlignHCenter | Qt::AlignBottom);
}

void TaskCard::LoadPicture(const QString &text)
{
    // Null means nothing is under way: the text was empty, gave no plain file name, or its file
    // was already stored.
    if (UtilityLoopDownloader *downloader =
            TaskPictureLoader::Load(m_picture, text, this, SLOT(Slot_head_pic_loaded(QString))))
        m_downloader = downloader;
}

void TaskCard::Slot_head_pic_loaded(QString path)
{
    TaskPictureLoader::Show(m_picture, path);
    // Cards may share this downloader, which also deletes itself; repeated deleteLater calls are
    // harmless and the QPointer clears itself.
    if (m_downloader)
        m_downloader->deleteLater();
    m_downloader = nullptr;
}

void TaskCard::enterEvent(QEvent *event)
{
    Father_Table_Flow_FastReload_Row::enterEvent(event);
    if (m_hover && !is_selected())
        m_hover->show();
}

void TaskCard::leaveEvent(QEvent *event)
{
    // The base class gets real events only; hiding works without one.
    if (event)
        Father_Table_Flow_FastReload_Row::leaveEvent(event);
    if (m_hover && !is_selected())
        m_hover->hide();
}
