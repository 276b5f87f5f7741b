#pragma once

#include <QLabel>

// A text link: underlined while hovered, clicks on the release after a press;
// leaving disarms it. While click-disabled it neither underlines nor emits.
// Press and release are not handed to the parent. Its text is plain text
// (a server's name or tag shows as written); setRichText takes our own markup.
class C_TextButton : public QLabel
{
    Q_OBJECT

public:
    explicit C_TextButton(QWidget *parent);

    // Keeps the plain text and shows it (an underlined hover look is replaced
    // until the next enter).
    virtual void setText(const QString &text);
    // Our own fixed markup (a colour, an underline), shown as rich text until
    // the next setText.
    void setRichText(const QString &html);
    QString plainText() const { return m_text; }
    void setId(int id);
    void setClickEnabled(bool on);
    bool isClickEnabled() const { return m_enabled; }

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

    bool m_pressed = false;
    bool m_enabled = true;

private:
    void ShowText(bool underlined);

    int m_id = 0;
    QString m_text;
    bool m_rich = false;
};
