#pragma once

#include <QString>
#include <QWidget>

class My_button;
class QGridLayout;
class QLabel;

// A 60 x 60 tile: an image button drawn from a strip of frames with a caption
// under it. A click on the image emits clicked(), then id_clicked(int) with
// the tile's id (0 until setId gives another).
class C_Button_Text : public QWidget
{
    Q_OBJECT

public:
    C_Button_Text(int frameCount, const QString &imagePath, const QString &caption);

    // Replaces the image button by one drawn from path with frameCount
    // frames; a picture that does not load changes nothing and gives false.
    bool setImage(const QString &path, int frameCount);
    bool setText(const QString &text);
    // Frame n; below 1 or above the constructor's frame count: frame 1.
    void setState(int n);
    void setBadge(int count);
    bool setClickable(bool on);
    bool setHint(const QString &text);
    void setId(int id) { m_id = id; }
    int id() const { return m_id; }

    My_button *imageButton() const { return m_image; }
    QLabel *captionLabel() const { return m_caption; }

signals:
    void id_clicked(int);
    void clicked();

public slots:
    void slot_imageclick();

private:
    My_button *NewImageButton(int frameCount);

    My_button *m_image = nullptr;
    QLabel *m_caption = nullptr;
    int m_frameCount = 1;
    QGridLayout *m_grid = nullptr;
    int m_id = 0;
};
