#pragma once

#include <QComboBox>

class QLabel;

// The search-field chooser of the brand material searcher: "花型" or "版本".
class MainPageMatForBrand_Searcher_ComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit MainPageMatForBrand_Searcher_ComboBox(QWidget *parent);

    // The search field code of the current item: "2" for "花型", "1" for "版本".
    QString FieldCode() const;

private:
    QLabel *m_line = nullptr;
};
