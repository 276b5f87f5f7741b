#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

class QGridLayout;
class QLabel;

// A menu entry of the older kit: an 18 x 18 icon and a plain text, 20 pixels
// high, grey when the pointer is over it. A press emits clicked().
class C_Icon_Label : public QWidget
{
    Q_OBJECT

public:
    explicit C_Icon_Label(const QString &text);

    void setText(const QString &text);
    void setIcon(const QString &path);

    QLabel *iconLabel() const { return m_icon; }
    QLabel *textLabel() const { return m_text; }

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QGridLayout *m_grid = nullptr;
    QLabel *m_icon = nullptr;
    QLabel *m_text = nullptr;
    QPixmap m_picture;
};
