#pragma once

#include <QWidget>

class QGridLayout;

// A fixed-size white popup with a thin grey rounded border; its owner puts
// content into the centre, which stays 1 pixel inside the border, and places
// and shows it.
class Ui_BorderWidgetFrame : public QWidget
{
    Q_OBJECT

public:
    Ui_BorderWidgetFrame(int width, int height, QWidget *parent);

    // Into the next free cell of the content grid (the first at row 0, column 0).
    void SetContent(QWidget *content);

    QWidget *BorderWidget() const { return m_border; }
    QGridLayout *ContentLayout() const { return m_contentLayout; }

private:
    void setupUi();

    QGridLayout *m_mainLayout = nullptr;
    QGridLayout *m_contentLayout = nullptr;
    QWidget *m_border = nullptr;
    int m_width = 0;
    int m_height = 0;
    QWidget *m_parent = nullptr;
};
