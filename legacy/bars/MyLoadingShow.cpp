/*
 * Tracks running downloads as a list of ids and shows their number. Both slots follow one pattern:
 * change the list under the mutex, copy its size, then update the label after the lock is
 * released. The mutex guards the list alone, so the slots still have to run on the GUI thread
 * because they touch widgets.
 */
#include "legacy/bars/MyLoadingShow.h"

#include "app/helpers/ThisImageCommon.h"
#include "app/helpers/ThisWidgetCommon.h"

#include <QGridLayout>
#include <QLabel>

MyLoadingShow::MyLoadingShow(QWidget *parent)
    : QWidget(parent)
    , m_owner(parent)
{
    m_icon = new QLabel(this);
    ThisImageCommon::SetLabelSquarePicture(m_icon, 11, 11, QStringLiteral(":/images/voq/main/icon_downing.png"));
    m_text = new QLabel(this);
    m_text->setStyleSheet(QStringLiteral("color:rgb(51,51,51);font:bold 12px;"));
    m_text->setText(QStringLiteral("模型文件下载中..."));
    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_grid->setColumnStretch(0, 0);
    m_grid->setColumnMinimumWidth(0, 20);
    m_grid->setColumnStretch(1, 0);
    m_grid->addWidget(m_icon, 0, 0, Qt::AlignCenter);
    m_grid->addWidget(m_text, 0, 1, Qt::AlignCenter);
    hide();
}

QString MyLoadingShow::Text() const
{
    return m_text->text();
}

int MyLoadingShow::Count()
{
    QMutexLocker lock(&m_mutex);
    return int(m_ids.size());
}

void MyLoadingShow::slot_show_load(int _id)
{
    size_t n = 0;
    {
        QMutexLocker lock(&m_mutex);
        m_ids.push_back(_id);
        n = m_ids.size();
    }
    m_text->setText(QStringLiteral("%1个模型文件正在下载中").arg(n));
    show();
}

void MyLoadingShow::slot_done_load(int _id)
{
    size_t n = 0;
    {
        QMutexLocker lock(&m_mutex);
        // list::remove drops each equal entry: with 7, 7 and 9 listed the count is 3, and
        // finishing 7 leaves 1. An unknown id changes nothing and the same count is shown again.
        m_ids.remove(_id);
        n = m_ids.size();
    }
    if (n < 1) {
        hide();
        return;
    }
    m_text->setText(QStringLiteral("%1个模型文件正在下载中...").arg(n));
}
