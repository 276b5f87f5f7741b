#include "widgets/kit/labels/My_QLabel.h"

My_QLabel::My_QLabel(QWidget *parent) : QLabel(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setTextFormat(Qt::PlainText);
}

#include "moc_My_QLabel.cpp"
