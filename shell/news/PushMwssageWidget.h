#pragma once

#include <QWidget>

// The small toast in the screen's corner that shows the newest push message.
class PushMwssageWidget : public QWidget
{
    Q_OBJECT
public:
    explicit PushMwssageWidget(QWidget *parent = nullptr);

    // Fills the toast from the newest message and shows it.
    void Refresh();
};
