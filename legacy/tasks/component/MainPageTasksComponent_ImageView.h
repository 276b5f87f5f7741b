#pragma once

#include <QString>
#include <QWidget>

class QGridLayout;
class QLabel;

// The component's picture on the task component page (128 x 156): the
// picture square over the caption "本地文件".
class MainPageTasksComponent_ImageView : public QWidget
{
    Q_OBJECT

public:
    explicit MainPageTasksComponent_ImageView(QWidget *parent);

    // A non-empty path replaces the kept one; the kept path is shown again.
    void SetImage(const QString &path);

    QString KeptPath() const { return m_path; }
    QLabel *PictureLabel() const { return m_picture; }

private:
    QGridLayout *m_grid = nullptr;
    QLabel *m_picture = nullptr;
    QLabel *m_caption = nullptr;
    QWidget *m_parent = nullptr;
    QString m_path;
};
