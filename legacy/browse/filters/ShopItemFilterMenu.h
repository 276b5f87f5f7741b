#pragma once

#include <QWidget>

class FilterListMenu;
class QGridLayout;
class QLabel;

// One attribute menu of the filter bar: a 106 x 20 button with the
// attribute's name (or the chosen value, in blue) that opens the popup list
// of the attribute's values.
class ShopItemFilterMenu : public QWidget
{
    Q_OBJECT

public:
    ShopItemFilterMenu(int pageType, QWidget *filterBar, int menuIndex);

    void ResetText();
    void SetAttribute(int attributeId, const QString &name);
    void ReloadList();

    QLabel *TextLabel() const { return m_text; }
    FilterListMenu *Popup() const { return m_popup; }
    int AttributeId() const { return m_attributeId; }
    QString AttributeName() const { return m_attributeName; }

signals:
    void clicked();

public slots:
    void slot_click_after(QString text);
    void slot_clicked_btn_drop_down();
    void slot_refresh_list();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QGridLayout *m_grid = nullptr;
    QLabel *m_text = nullptr;
    FilterListMenu *m_popup = nullptr;
    QWidget *m_filterBar = nullptr;
    int m_menuIndex = 0;
    int m_pageType = 0;
    int m_attributeId = 0;
    QString m_attributeName;
    bool m_pressed = false;
};
