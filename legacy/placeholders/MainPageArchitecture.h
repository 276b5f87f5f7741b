#pragma once

#include <QWidget>

class QGridLayout;

// A placeholder page of the older page set (UI id 303): one static picture.
class MainPageArchitecture : public QWidget
{
    Q_OBJECT

public:
    enum { UiId = 303 };

    // The value is kept and not read.
    explicit MainPageArchitecture(int value);

    QWidget *Picture() const { return m_picture; }

private:
    QGridLayout *m_grid = nullptr;
    QWidget *m_picture = nullptr;
    int m_value = 0;
};
