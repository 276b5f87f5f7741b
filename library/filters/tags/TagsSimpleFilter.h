#pragma once

#include <QMap>
#include <QString>
#include <QWidget>

class MainPageVRSceneLiButtonHottest;
class QGridLayout;
class QLabel;

// A title and one row of text buttons, every tag of one filter list at once
// (the space count of the panoramas, the sale state of the plans). One button
// is chosen at a time; the pages let nothing be un-chosen, so the first tag is
// chosen and announced as soon as the buttons are built.
class TagsSimpleFilter : public QWidget
{
    Q_OBJECT

public:
    TagsSimpleFilter(int listKey, QWidget *parent);

    // The first call builds the buttons from the list; later calls do nothing.
    void LoadOnce();
    // The title; a width above 0 becomes the title column's minimum width.
    void SetTitle(const QString &text, int minimumWidth);
    void SetCanCancelChoose(bool canCancel) { m_canCancel = canCancel; }
    // Forgets the choice (0) without changing a button or telling anyone.
    void ClearChoose() { m_chosenId = 0; }

    int GetChoosedId() const { return m_chosenId; }
    bool IsLoaded() const { return m_loaded; }
    int ListKey() const { return m_listKey; }
    QLabel *TitleLabel() const { return m_title; }
    // The buttons by tag id.
    QMap<int, MainPageVRSceneLiButtonHottest *> Buttons() const { return m_buttons; }

    // The fixed width of a button of that name: GBK bytes x 14 / 2 + 10.
    static int ButtonWidth(const QString &name);

signals:
    void signals_clicked_tag_changed(int id);

public slots:
    void slot_my_item_clicked(int id);
    void slot_no_result(bool empty);

protected:
    virtual void BuildItems();
    virtual MainPageVRSceneLiButtonHottest *CreateButton();

private:
    QGridLayout *m_grid = nullptr;
    QGridLayout *m_buttonGrid = nullptr;
    QLabel *m_title = nullptr;
    QWidget *m_parent = nullptr;
    bool m_loaded = false;
    int m_chosenId = 0;
    int m_listKey = 0;
    bool m_canCancel = true;
    QMap<int, MainPageVRSceneLiButtonHottest *> m_buttons;
};
