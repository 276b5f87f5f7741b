#pragma once

#include "data/net/StringMap.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"

// The pill of a style tag: grey text on nothing, blue text under the pointer;
// chosen, a blue pill with white text and a small delete mark. It never uses
// the button's selected state, so a chosen pill stays clickable.
class TagsStyleFilter_ItemButton : public MyButtonAlphaBack
{
    Q_OBJECT

public:
    explicit TagsStyleFilter_ItemButton(QWidget *parent);

    // Chosen or not; hovered draws it as under the pointer.
    void SetChosen(bool chosen, bool hovered);
    bool IsChosen() const { return m_chosen; }

    static StringMap NormalStyles();
    static StringMap ChosenStyles();

protected:
    void onEnterStyle() override;
    void onLeaveStyle() override;

private:
    void ApplyPair(const char *textKey, const char *pictureKey);

    bool m_chosen = false;
    StringMap m_current;
    StringMap m_normal;
    StringMap m_chosenMap;
};
