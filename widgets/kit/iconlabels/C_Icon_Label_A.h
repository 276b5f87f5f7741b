#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

class QGridLayout;
class QLabel;

// A group entry of the older kit: a 23 x 23 icon and a bold blue text on a
// button picture, 25 pixels high. While not selected it follows the pointer
// with its hover picture and a press emits clicked(int) with its id; while
// selected it keeps the selected picture and ignores the mouse. The owner of
// a group selects the pressed entry and unselects the others.
class C_Icon_Label_A : public QWidget
{
    Q_OBJECT

public:
    C_Icon_Label_A(const QString &text, int id);

    void setText(const QString &text);
    void setIcon(const QString &path);
    void select();
    void unselect();
    void setId(int id) { m_id = id; }
    int id() const { return m_id; }
    bool isSelected() const { return m_selected; }

    QLabel *iconLabel() const { return m_icon; }
    QLabel *textLabel() const { return m_text; }

signals:
    void clicked(int i);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    int m_id = 0;
    bool m_selected = false;
    QGridLayout *m_grid = nullptr;
    QLabel *m_icon = nullptr;
    QLabel *m_text = nullptr;
    QPixmap m_picture;
};
