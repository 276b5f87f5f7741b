#pragma once

#include <QString>
#include <QWidget>

class FormMyDialog_LineEdit_C;
class QGridLayout;
class QLabel;

// The material-size row of the material upload form: length x width in
// millimetres with up to two decimals, or, for wall paint, the area one
// bucket covers. One of the two containers shows at a time.
class FormUserUploadMat_V3_Input_Lengh_Width : public QWidget
{
    Q_OBJECT

public:
    explicit FormUserUploadMat_V3_Input_Lengh_Width(QWidget *parent);

    // The three fields cleared, length x width shown.
    void Reset();
    void SetLengthWidthMode(bool lengthWidth);
    bool IsLengthWidthMode() const { return m_lengthWidth; }
    QString GetLength() const;
    QString GetWidth() const;
    QString GetArea() const;
    void SetLengthWidth(const QString &length, const QString &width);
    void SetArea(const QString &area);

    FormMyDialog_LineEdit_C *lengthField() const { return m_length; }
    FormMyDialog_LineEdit_C *widthField() const { return m_width; }
    FormMyDialog_LineEdit_C *areaField() const { return m_area; }
    QWidget *lengthWidthBox() const { return m_lengthWidthBox; }
    QWidget *areaBox() const { return m_areaBox; }
    QLabel *areaUnit() const { return m_areaUnit; }

private:
    QGridLayout *m_grid = nullptr;
    QWidget *m_lengthWidthBox = nullptr;
    FormMyDialog_LineEdit_C *m_length = nullptr;
    FormMyDialog_LineEdit_C *m_width = nullptr;
    QWidget *m_areaBox = nullptr;
    FormMyDialog_LineEdit_C *m_area = nullptr;
    QLabel *m_areaUnit = nullptr;
    bool m_lengthWidth = true;
};
