#pragma once

#include <QString>
#include <QWidget>

class QGridLayout;
class QLabel;

// One tab of a tab bar: a centred text on a picture that shows whether the
// tab is selected (the first tab has a selected picture of its own). It
// reports hover, press and click; the owner decides which tab is selected.
class C_TBar : public QWidget
{
    Q_OBJECT

public:
    explicit C_TBar(int tag);

    void setText(const QString &text);
    // The look changes at the next setState.
    void setSelectedImage(const QString &path);
    void setNormalImage(const QString &path);
    // 0 normal, 2 selected; another value is kept without a change of look.
    void setState(int state);
    int state() const { return m_state; }
    void setIndex(int index);
    // -1 until the owner sets it.
    int index() const { return m_index; }
    void setClickable(bool on);
    bool isClickable() const { return m_clickable; }
    int tag() const { return m_tag; }
    QLabel *textLabel() const { return m_text; }

signals:
    void clicked();
    void Dclicked(int id);
    void mouseIn();
    void mouseOut();
    void dowm_clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QGridLayout *m_layout = nullptr;
    QLabel *m_text = nullptr;
    int m_tag = 0;
    QString m_selectedPicture = ":/images/transmittal_bar.png";
    QString m_normalPicture = ":/images/transmittal_bar_b.png";
    QString m_firstPicture = ":/images/transmittal_bar_0.png";
    int m_state = 0;
    int m_index = -1;
    bool m_pressed = false;
    bool m_clickable = true;
};
