#pragma once

#include <QString>
#include <QWidget>

class My_button;
class QGridLayout;
class QLabel;
class QMovie;

// A picture button with a busy look: idle it shows base + ".png" and reports
// clicks; loading it shows the animation base + ".gif" in its place and
// cannot be clicked. Only its owner switches between the two.
class Ui_ButtonLoadingNow : public QWidget
{
    Q_OBJECT

public:
    Ui_ButtonLoadingNow(QString pictureBase, QWidget *parent);
    ~Ui_ButtonLoadingNow() override;

    void SetLoading(bool loading);
    bool IsLoading() const { return m_loading; }

    My_button *Button() const { return m_button; }
    QLabel *AnimationLabel() const { return m_label; }
    QMovie *Movie() const { return m_movie; }

signals:
    void signal_btn_clicked();

public slots:
    void slot_btn_load_clicked();

private:
    QGridLayout *m_grid = nullptr;
    My_button *m_button = nullptr;
    QLabel *m_label = nullptr;
    QMovie *m_movie = nullptr;
    QWidget *m_parent = nullptr;
    QString m_pictureBase;
    bool m_loading = false;
};
