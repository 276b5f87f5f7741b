/*
 * Keeps both looks of a filter button in one string map and applies the half that fits the current
 * fold state. A derived constructor fills the map first, then sets the text and the state.
 */
#include "library/filters/dropdown/FoldFilterButton.h"

#include "app/helpers/ThisStringCommon.h"

FoldFilterButton::FoldFilterButton(QWidget *parent, QSize iconSize)
    : MyButtonAlphaBack(parent, 1, false), m_iconSize(iconSize)
{
    setIconSpacing(10);
}

QMap<QString, QString> FoldFilterButton::WhiteStyles(const QString &folded, const QString &unfolded)
{
    const QString text = "GN_QLabel{color: rgb(158,158,158);font:14px;}";
    // The white arrow is drawn for blue buttons: unfolded, these stay white,
    // so they keep the blue arrow.
    const QString arrow = ":images/voqvr/main/v1/ic_fold_on.png";
    return {{"enter_style", folded},      {"leave_style", folded}, {"enter_style_new", unfolded},
            {"leave_style_new", unfolded}, {"txt_style", text},     {"txt_style_new", text},
            {"pic_on", arrow},            {"pic_off", arrow}};
}

void FoldFilterButton::ShowText(const QString &text)
{
    setText(text);
    // A length of 4 gives 4 / 2 * 14 + 44 = 72; the integer division drops an odd byte, so 5 gives
    // 72 too.
    setFixedSize(ThisStringCommon::Local8BitLength(text) / 2 * 14 + 44, 32);
}

void FoldFilterButton::ApplyFoldState(bool folded)
{
    m_folded = folded;
    const QString suffix = folded ? QString() : QStringLiteral("_new");
    // A key absent from the map yields an empty string here, not an error.
    setStyles(m_styles.value("enter_style" + suffix), m_styles.value("leave_style" + suffix));
    setTextStyle(m_styles.value("txt_style" + suffix));
    setIcon(m_styles.value(folded ? "pic_on" : "pic_off"), m_iconSize.width(), m_iconSize.height());
}
