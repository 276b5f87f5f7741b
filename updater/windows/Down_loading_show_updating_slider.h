#pragma once

#include <QWidget>

class QLabel;

// The bubble above the update window's progress bar that shows the percentage.
class Down_loading_show_updating_slider : public QWidget
{
    Q_OBJECT

public:
    explicit Down_loading_show_updating_slider(QWidget *parent = nullptr);
    void SetText(const QString &text);
    QString Text() const;

private:
    QLabel *m_label = nullptr;
};
