#pragma once

#include "widgets/kit/buttons/MyButtonAlphaBack.h"

#include <QMap>
#include <QSize>
#include <QString>

// What the library's two filter buttons (the drop-down filter's and the
// region filter's) share: the chosen text shown, the button sized to it, and
// a fold state whose look comes from a style map: "enter_style",
// "leave_style" and "txt_style" folded, the same keys with "_new" unfolded,
// and the fold arrow "pic_on" (folded) or "pic_off".
class FoldFilterButton : public MyButtonAlphaBack
{
    Q_OBJECT

public:
    QMap<QString, QString> StyleMap() const { return m_styles; }
    bool IsFolded() const { return m_folded; }

signals:
    // Declared; nothing emits it.
    void signals_fold_state_changed(bool folded);

protected:
    // iconSize: the fold arrow's.
    FoldFilterButton(QWidget *parent, QSize iconSize);

    // The white button with a blue border: background styles folded and
    // unfolded, the grey text and the blue arrow both ways.
    static QMap<QString, QString> WhiteStyles(const QString &folded, const QString &unfolded);
    // The text, and the size that fits it (two CJK characters, "全国" or
    // "行业", give 72 x 32).
    void ShowText(const QString &text);
    void ApplyFoldState(bool folded);

    QMap<QString, QString> m_styles;

private:
    QSize m_iconSize;
    bool m_folded = true;
};
