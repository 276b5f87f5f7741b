/*
 * Implements a text link that keeps its source text in m_text and redraws it through ShowText()
 * whenever the text or the hover state changes. The label's own text may carry underline markup,
 * so m_text is the one to read. A click needs a press and then a release, with m_pressed as the
 * link between them.
 */
#include "widgets/kit/labels/C_TextButton.h"

C_TextButton::C_TextButton(QWidget *parent) : QLabel(parent)
{
    setCursor(Qt::PointingHandCursor);
    // Names, tags and titles from servers come through here: shown as text.
    setTextFormat(Qt::PlainText);
}

void C_TextButton::setText(const QString &text)
{
    m_rich = false;
    m_text = text;
    ShowText(false);
}

void C_TextButton::setRichText(const QString &html)
{
    m_rich = true;
    m_text = html;
    ShowText(false);
}

// A plain text is escaped inside the hover's <u>; our own markup is not.
void C_TextButton::ShowText(bool underlined)
{
    if (!underlined) {
        setTextFormat(m_rich ? Qt::RichText : Qt::PlainText);
        // The qualified call matters: this class's own setText() would call ShowText() again
        // without end.
        QLabel::setText(m_text);
        return;
    }
    setTextFormat(Qt::RichText);
    QLabel::setText("<u>" + (m_rich ? m_text : m_text.toHtmlEscaped()) + "</u>");
}

void C_TextButton::setId(int id)
{
    m_id = id;
}

void C_TextButton::setClickEnabled(bool on)
{
    m_enabled = on;
    setCursor(on ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void C_TextButton::mousePressEvent(QMouseEvent *)
{
    if (!m_enabled)
        return;
    m_pressed = true;
    emit dowm_clicked();
}

void C_TextButton::mouseReleaseEvent(QMouseEvent *)
{
    // A release counts only if its press came here and the pointer has not left since.
    if (!m_enabled || !m_pressed)
        return;
    emit clicked();
    emit Dclicked(m_id);
    m_pressed = false;
}

void C_TextButton::enterEvent(QEvent *)
{
    if (!m_enabled)
        return;
    // Emitted before the underline is drawn, so text set by a directly connected slot is
    // underlined too.
    emit mouseIn();
    ShowText(true);
}

void C_TextButton::leaveEvent(QEvent *)
{
    if (!m_enabled)
        return;
    m_pressed = false;
    emit mouseOut();
    ShowText(false);
}

#include "moc_C_TextButton.cpp"
