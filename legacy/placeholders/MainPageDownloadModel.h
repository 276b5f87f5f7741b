#pragma once

#include <QWidget>

class QGridLayout;
class QLabel;
class ShowItemDataModel;

// A placeholder page of the older page set (registered under 318, which the
// hub ignores): a picture area with a name and a description in dummy texts.
class MainPageDownloadModel : public QWidget
{
    Q_OBJECT

public:
    enum { UiId = 318, PictureBox = 230 };

    // The value is kept and not read.
    explicit MainPageDownloadModel(int value);

    // The item's cached thumbnail in the 230 x 230 picture box.
    void ShowItem(ShowItemDataModel &item);

    QLabel *PictureLabel() const { return m_picture; }
    QLabel *NameLabel() const { return m_name; }
    QLabel *DescriptionLabel() const { return m_description; }

public slots:
    void slot_refresh_ctg_list();

private:
    QGridLayout *m_outerGrid = nullptr;
    QGridLayout *m_innerGrid = nullptr;
    QLabel *m_picture = nullptr;
    QLabel *m_nameCaption = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_descriptionCaption = nullptr;
    QLabel *m_description = nullptr;
    QWidget *m_line = nullptr;
    int m_value = 0;
};
