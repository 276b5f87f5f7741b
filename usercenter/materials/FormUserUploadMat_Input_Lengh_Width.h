#pragma once

#include <QString>
#include <QWidget>

class FormMyDialog_LineEdit_C;
class QGridLayout;

// The material-size row of the earlier material upload form: length x width
// in whole millimetres (digits only).
class FormUserUploadMat_Input_Lengh_Width : public QWidget
{
    Q_OBJECT

public:
    explicit FormUserUploadMat_Input_Lengh_Width(QWidget *parent);

    void Clear();
    QString GetLength() const;
    QString GetWidth() const;
    void SetLengthWidth(const QString &length, const QString &width);

    FormMyDialog_LineEdit_C *lengthField() const { return m_length; }
    FormMyDialog_LineEdit_C *widthField() const { return m_width; }

private:
    QGridLayout *m_grid = nullptr;
    FormMyDialog_LineEdit_C *m_length = nullptr;
    FormMyDialog_LineEdit_C *m_width = nullptr;
};
