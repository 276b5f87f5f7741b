#pragma once

#include <QLabel>

// A label that mouse events pass through to whatever lies below it. No page
// of the program creates it.
class My_QLabel : public QLabel
{
    Q_OBJECT

public:
    explicit My_QLabel(QWidget *parent);
};
