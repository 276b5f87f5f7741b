#pragma once

#include <QLabel>

// A label that mouse events pass through to whatever lies below it; its text
// is plain text. No page of the program creates it.
class My_QLabel : public QLabel
{
    Q_OBJECT

public:
    explicit My_QLabel(QWidget *parent);
};
