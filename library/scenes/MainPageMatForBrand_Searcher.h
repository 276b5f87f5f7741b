#pragma once

#include "library/scenes/MainPageVRSceneLib_Searcher.h"

class MainPageMatForBrand_Searcher_ComboBox;

// The searcher with a search-field chooser after the box, 238 x 32; carried
// for the brand material page, which no running path creates.
class MainPageMatForBrand_Searcher : public MainPageVRSceneLib_Searcher
{
    Q_OBJECT

public:
    explicit MainPageMatForBrand_Searcher(QWidget *parent);

    QString FieldCode() const;
    // Also puts the chooser back on its first item.
    void ClearSearchKey() override;
    MainPageMatForBrand_Searcher_ComboBox *Chooser() const { return m_chooser; }

private:
    MainPageMatForBrand_Searcher_ComboBox *m_chooser = nullptr;
};
