#pragma once

#include <QWidget>

class Clickable_QLabel;
class QGridLayout;

// One tab header standing on a grey base line that runs on both sides.
class My_Label_Tabs : public QWidget
{
    Q_OBJECT

public:
    explicit My_Label_Tabs(QWidget *parent);

    void setText(QString text);
    Clickable_QLabel *tab() const { return m_tab; }

private:
    QGridLayout *m_outer = nullptr;
    QGridLayout *m_inner = nullptr;
    Clickable_QLabel *m_tab = nullptr;
    QWidget *m_leftLine = nullptr;
    QWidget *m_rightLine = nullptr;
};
