#pragma once

#include <QPixmap>
#include <QPushButton>
#include <QString>

class QGridLayout;
class QLabel;

// C_Icon_Label as a push button: an 18 x 18 icon and a plain text. The
// button's own click handling never runs: a press emits clicked() at once.
class C_Icon_Button : public QPushButton
{
    Q_OBJECT

public:
    explicit C_Icon_Button(const QString &text);

    // The text label's text (the push button's own text stays empty).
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
