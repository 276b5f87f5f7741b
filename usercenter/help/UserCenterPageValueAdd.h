#pragma once

#include <QWidget>

class C_TextButton_A;
class QGridLayout;
class QLabel;

// The value-added page of the user centre (page 3, no menu entry leads to
// it): a word on the scene customisation service and a link to the
// company's web site.
class UserCenterPageValueAdd : public QWidget
{
    Q_OBJECT

public:
    explicit UserCenterPageValueAdd(QWidget *parent);

    // The page holds nothing to load.
    void Refresh() {}
    // The address the link opens.
    static QString WebAddress();

    QLabel *textLabel() const { return m_text; }
    C_TextButton_A *link() const { return m_link; }

public slots:
    void Slot_BtnToWebClicked();

private:
    QGridLayout *m_grid = nullptr;
    QLabel *m_text = nullptr;
    C_TextButton_A *m_link = nullptr;
};
