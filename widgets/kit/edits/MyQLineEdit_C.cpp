#include "widgets/kit/edits/MyQLineEdit_C.h"

MyQLineEdit_C::MyQLineEdit_C(QWidget *parent) : MyQLineEdit_B(parent), m_icon(new QWidget(this)) {}

void MyQLineEdit_C::setIcon(const QString &path, const QRect &geometry)
{
    m_icon->setStyleSheet(QString(".QWidget{background-image: url(%1);}").arg(path));
    m_icon->setGeometry(geometry);
}

#include "moc_MyQLineEdit_C.cpp"
