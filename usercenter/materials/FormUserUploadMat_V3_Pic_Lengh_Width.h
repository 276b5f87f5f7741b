#pragma once

#include <QString>
#include <QWidget>

class FormMyDialog_LineEdit_C;
class My_button_Style_B;
class QGridLayout;

// The picture-size row of the material upload form: length and width in
// whole numbers with a lock between them. While locked, typing one side sets
// the other from the ratio of the last size set from outside (the crop).
class FormUserUploadMat_V3_Pic_Lengh_Width : public QWidget
{
    Q_OBJECT

public:
    explicit FormUserUploadMat_V3_Pic_Lengh_Width(QWidget *parent);

    // Both fields cleared, ratio 1, locked.
    void Reset();
    QString GetLength() const;
    QString GetWidth() const;
    // Sets both fields; the ratio follows when both texts sort above "0".
    void SetSize(const QString &length, const QString &width);

    bool IsLocked() const;
    double ratio() const { return m_ratio; }
    FormMyDialog_LineEdit_C *lengthField() const { return m_length; }
    FormMyDialog_LineEdit_C *widthField() const { return m_width; }
    My_button_Style_B *lockButton() const { return m_lock; }

public slots:
    void Slot_l_textEdited(QString text);
    void Slot_w_textEdited(QString text);
    void Slot_mbtn_relation_clicked();

private:
    QGridLayout *m_grid = nullptr;
    FormMyDialog_LineEdit_C *m_length = nullptr;
    FormMyDialog_LineEdit_C *m_width = nullptr;
    My_button_Style_B *m_lock = nullptr;
    double m_ratio = 1.0;
};
