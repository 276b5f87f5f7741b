#pragma once

#include <QWidget>

class QGridLayout;
class QLabel;

// The 30 px title strip of the old middle area: a left cap, a stretching
// middle picture with the title, dragging that moves the main window and a
// double click that toggles it between its normal and maximised size. The
// album square's title strip derives from it.
class MainMiddleTop : public QWidget
{
    Q_OBJECT

public:
    explicit MainMiddleTop(QWidget *parent);
    ~MainMiddleTop() override;

    void SetTitle(const QString &text);
    QString Title() const;
    QWidget *LeftCap() const { return m_left; }
    QWidget *MiddlePiece() const { return m_middle; }

signals:
    void signal_main_middle_top_double_clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QGridLayout *m_middleGrid = nullptr;
    QWidget *m_left = nullptr;
    QWidget *m_middle = nullptr;
    QLabel *m_title = nullptr;
    QGridLayout *m_grid = nullptr;
};
