#pragma once

#include <QLabel>

// One side tab of the transfer-history window: icon, text and a count badge.
// A selected tab shows its hover picture, ignores hovering and cannot be
// clicked again; clicking another tab sends its key.
class TransferHistory_LeftRowItem : public QLabel
{
    Q_OBJECT

public:
    TransferHistory_LeftRowItem(int key, QWidget *parent);

    void SetText(const QString &text);
    void SetIcon(const QString &picture);
    void SetHoverImage(const QString &picture);
    // Below 1 hides the badge; above 99 shows "99+".
    void SetCount(int count);
    void SetSelected();
    void SetUnselected();
    int Key() const { return m_key; }
    bool IsSelected() const { return m_selected; }

    QLabel *textLabel() const { return m_text; }
    QLabel *badge() const { return m_badge; }
    QWidget *iconWidget() const { return m_icon; }

signals:
    void Iclicked(int _key);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void setupUi();

    int m_key = 0;
    QWidget *m_parent = nullptr;
    bool m_selected = false;
    bool m_pressed = false;
    QString m_hoverPicture;
    QWidget *m_icon = nullptr;
    QLabel *m_text = nullptr;
    QLabel *m_badge = nullptr;
};
