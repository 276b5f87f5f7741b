#pragma once

#include <QWidget>

class QGridLayout;
class SelectUploadPic_Custom;

// The upload chooser's host: the material upload forms' picture handlers
// derive from it, hand it a picture through Slot_ReloadThisUI and later cut
// the framed part with the chooser's saveCrop.
class SelectUploadPicWidget : public QWidget
{
    Q_OBJECT

public:
    explicit SelectUploadPicWidget(QWidget *parent);

    SelectUploadPic_Custom *chooser() const { return m_chooser; }

public slots:
    // Shows the picture file; the key is not read.
    virtual void Slot_ReloadThisUI(QString ui_key_name, QString str_path);
    // Keeps the framed part's 140 x 140 thumbnail in the avatar folder.
    void onClickConfirmBtn();

protected:
    void closeEvent(QCloseEvent *event) override;

    QGridLayout *m_grid = nullptr;
    SelectUploadPic_Custom *m_chooser = nullptr;
};
