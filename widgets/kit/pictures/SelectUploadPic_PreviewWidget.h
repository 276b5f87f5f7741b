#pragma once

#include <QPixmap>
#include <QWidget>

class QLabel;

// The upload chooser's preview: the framed part tiled three by three, fitted
// into a 315 x 315 box (a material's picture repeats on a surface).
class SelectUploadPic_PreviewWidget : public QWidget
{
    Q_OBJECT

public:
    explicit SelectUploadPic_PreviewWidget(QWidget *parent);

    void setPreview(const QPixmap &crop);
    // The crop drawn at the nine places of a 3 x 3 grid, fitted into the box
    // (aspect ratio kept, smaller pictures enlarged, smooth).
    static QPixmap showTiled(const QPixmap &crop, const QSize &box);

    QLabel *previewLabel() const { return m_preview; }

private:
    QLabel *m_title = nullptr;
    QLabel *m_preview = nullptr;
    QWidget *m_separator = nullptr;
};
