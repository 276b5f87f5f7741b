#pragma once

#include <QPixmap>
#include <QWidget>

class QPushButton;

// The avatar chooser's preview: the framed part cut round at 46 x 46 (the
// title bar's size) and 80 x 80 (the account page's).
class PreviewWidget : public QWidget
{
    Q_OBJECT

public:
    explicit PreviewWidget(QWidget *parent);

    void setPicture(const QPixmap &picture);
    // The source scaled to the size and kept only inside the inscribed circle
    // (transparent outside), through the round mask picture.
    static void circleCut(const QPixmap &source, QPixmap &out, QSize size);

    QPushButton *smallButton() const { return m_small; }
    QPushButton *largeButton() const { return m_large; }
    QPixmap largePicture() const { return m_largePicture; }
    QPixmap smallPicture() const { return m_smallPicture; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPushButton *m_small = nullptr;
    QPushButton *m_large = nullptr;
    QPixmap m_largePicture;
    QPixmap m_smallPicture;
};
