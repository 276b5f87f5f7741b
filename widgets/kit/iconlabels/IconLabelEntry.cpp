/*
 * Joins the selection behaviour of SelectableEntry with an icon-and-text row, both set up from one
 * Form. Subclasses differ only in the Form they pass.
 */
#include "widgets/kit/iconlabels/IconLabelEntry.h"

#include "widgets/kit/iconlabels/PaletteBackground.h"

#include <QLabel>

// The row takes the text as plain text, so even a bold blue form shows it plain until setText() is
// called.
IconLabelEntry::IconLabelEntry(const QString &text, int id, const Form &form)
    : SelectableEntry(id, form.looks), m_row(this, 23, form.iconColumn, form.icon, text),
      m_boldBlueText(form.boldBlueText)
{
    setFixedHeight(25);
    setCursor(Qt::PointingHandCursor);
    if (form.width > 0)
        setFixedWidth(form.width);
    // The first background is set directly, not through unselect(), so it may differ from the
    // form's rest picture.
    SetPaletteBackground(this, form.background);
}

IconLabelEntry::Form IconLabelEntry::groupForm(int width)
{
    // The 23 pixel icon is centred in a 40 pixel column, which leaves 17 pixels around it.
    return {40, ":/images/sys_lan_group.png", ":/images/button_A_out.png", width, true,
            {":/images/button_A_out.png", ":/images/button_A_on.png", ":/images/button_A_select.png", true}};
}

void IconLabelEntry::setText(const QString &text)
{
    if (!m_boldBlueText) {
        m_row.text()->setText(text);
        return;
    }
    // The text is the server's: escaped, so it shows as written.
    m_row.text()->setTextFormat(Qt::RichText);
    m_row.text()->setText("<font color='#11437d' style=' font-weight:600; font-size:14px; '>" +
                          text.toHtmlEscaped() + "</font>");
}

#include "moc_IconLabelEntry.cpp"
