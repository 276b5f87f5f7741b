#pragma once

#include <QLabel>

// The fixed picture that list pages show in place of a list without result:
// always 242 x 202, whatever the parent's size.
class Ui_ShowNoResult : public QLabel
{
    Q_OBJECT

public:
    explicit Ui_ShowNoResult(QWidget *parent);
    // The two numbers are kept; nothing reads them.
    Ui_ShowNoResult(int first, int second, QWidget *parent);

private:
    void showPicture();

    int m_first = 0;
    int m_second = 0;
    QWidget *m_parent = nullptr;
};
