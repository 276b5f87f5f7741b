#pragma once

#include <QLabel>
#include <QPixmap>

class GN_QLabel;
class QGraphicsDropShadowEffect;
class QGridLayout;

// The button of the current look: a label whose appearance comes from two
// style sheets (rest, and hover or selection), with a text part, an optional
// icon part, an optional drop shadow and an optional hint picture. Selected
// keeps the hover look and ignores hover. Clicks on the release after a press;
// a selected button clicks only when clickable-when-selected is set.
//
// Layout modes: 1 side by side centred, 2 stacked centred, 3 side by side
// from the top left, anything else stacked from the top left.
class MyButtonAlphaBack : public QLabel
{
    Q_OBJECT

public:
    // Default styles: a white gradient on hover, a thin white border at rest;
    // the icon comes first.
    MyButtonAlphaBack(QWidget *parent, int layoutMode, bool shadow);
    // Empty styles.
    MyButtonAlphaBack(QWidget *parent, int layoutMode, bool shadow, bool iconFirst);

    void setText(const QString &text);
    QString text() const;
    void setTextStyle(const QString &style);
    QString textStyle() const { return m_textStyle; }
    // Stores a changed enter style; a changed leave style is stored and shown
    // at once, whatever the hover or selection state.
    void setStyles(const QString &enter, const QString &leave);
    QString enterStyle() const { return m_enterStyle; }
    QString leaveStyle() const { return m_leaveStyle; }
    void setSelected(bool on);
    bool isSelected() const { return m_selected; }
    void setId(int id);
    void setToolTipText(const QString &text);
    void setIcon(const QString &path);
    void setIcon(const QString &path, int w, int h);
    void setIconPixmap(const QPixmap &picture);
    QPixmap iconPixmap() const { return m_iconPicture; }
    void setIconVisible(bool visible, const QString &path);
    void setIconSpacing(int px);
    void setShadowOffset(int x, int y);
    void setShadowBlurRadius(double r);
    void setPassEvents(bool on);
    void setClickableWhenSelected(bool on);
    void setHint(const QString &path, int w, int h, int x, int y);
    void setHintHidden(bool hidden);

    GN_QLabel *textLabel() const { return m_text; }
    QWidget *iconWidget() const { return m_icon; }
    QWidget *hintWidget() const { return m_hint; }
    QGridLayout *grid() const { return m_grid; }
    QGraphicsDropShadowEffect *shadow() const { return m_shadow; }

signals:
    void clicked();
    void Iclicked(int);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    // Called right after the enter or the leave style was applied (hover and
    // setSelected); subclasses change their text style and icon here.
    virtual void onEnterStyle();
    virtual void onLeaveStyle();

private:
    void BuildParts();
    bool IgnoresClicks() const { return m_selected && !m_clickableWhenSelected; }

    QGridLayout *m_grid = nullptr;
    GN_QLabel *m_text = nullptr;
    QWidget *m_icon = nullptr;
    QPixmap m_iconPicture;
    QGraphicsDropShadowEffect *m_shadow = nullptr;
    QWidget *m_hint = nullptr;
    int m_layoutMode = 1;
    bool m_hasShadow = false;
    QString m_enterStyle;
    QString m_leaveStyle;
    QString m_textStyle;
    bool m_selected = false;
    int m_id = 0;
    bool m_iconFirst = true;
    bool m_passEvents = false;
    bool m_clickableWhenSelected = false;
    bool m_pressed = false;
};
