#pragma once

#include <QLabel>

// A clickable label of a table in one of four looks: kind 0 a grey band that
// tints green under the pointer, kinds 1 to 3 a picture. A release that
// follows a press emits clicked(), wherever the pointer is by then.
class PK_tableBar : public QLabel
{
    Q_OBJECT

public:
    explicit PK_tableBar(int kind);

    int kind() const { return m_kind; }

signals:
    void clicked();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int m_kind = 0;
};
