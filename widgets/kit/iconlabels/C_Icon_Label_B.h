#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

class QGridLayout;
class QLabel;

// A point entry of the older kit: a 23 x 23 icon and a plain text on a fixed
// background, 25 pixels high. A press always emits clicked(int) with its id;
// hover changes nothing; select and unselect only change the picture and the
// flag.
class C_Icon_Label_B : public QWidget
{
    Q_OBJECT

public:
    C_Icon_Label_B(const QString &text, int id);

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
