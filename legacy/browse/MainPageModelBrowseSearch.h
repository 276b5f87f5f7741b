#pragma once

#include "legacy/browse/MainPageModelBrowse.h"

class My_button;

// The search-result variant of the model browse page: a back button in the
// top-left corner returns to the index page.
class MainPageModelBrowseSearch : public MainPageModelBrowse
{
    Q_OBJECT

public:
    MainPageModelBrowseSearch(int pageId, QWidget *kept);

    My_button *BackButton() const { return m_back; }

public slots:
    void Slot_BtnReturnIndexClicked();

private:
    My_button *m_back = nullptr;
};
