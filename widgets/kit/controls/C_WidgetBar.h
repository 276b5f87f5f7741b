#pragma once

#include <QString>
#include <QWidget>

class QGridLayout;

// A bar of fixed size drawn from three pictures: prefix + "left.png" and
// prefix + "right.png" at their own sizes, prefix + "midd.png" stretched
// between them.
class C_WidgetBar : public QWidget
{
    Q_OBJECT

public:
    C_WidgetBar(QString picturePrefix, int width, int height, QWidget *parent);

    QWidget *leftPart() const { return m_left; }
    QWidget *middlePart() const { return m_middle; }
    QWidget *rightPart() const { return m_right; }

private:
    QString m_prefix;
    int m_width = 0;
    int m_height = 0;
    QGridLayout *m_grid = nullptr;
    QWidget *m_left = nullptr;
    QWidget *m_middle = nullptr;
    QWidget *m_right = nullptr;
};
