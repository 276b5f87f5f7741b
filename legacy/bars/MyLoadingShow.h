#pragma once

#include <QMutex>
#include <QWidget>

#include <list>

class QGridLayout;
class QLabel;

// The bottom bar's model-download notice: counts the model files being
// downloaded and shows "n个模型文件正在下载中" while at least one runs.
class MyLoadingShow : public QWidget
{
    Q_OBJECT

public:
    explicit MyLoadingShow(QWidget *parent);

    QString Text() const;
    // Ids in progress (duplicates kept).
    int Count();

signals:
    void signal_button_clicked();

public slots:
    void slot_show_load(int _id);
    // Every entry of the id goes.
    void slot_done_load(int _id);

private:
    QGridLayout *m_grid = nullptr;
    QLabel *m_icon = nullptr;
    QLabel *m_text = nullptr;
    QWidget *m_owner = nullptr;
    std::list<int> m_ids;
    QMutex m_mutex;
};
