#pragma once

#include <QWidget>

class MyButtonAlphaBack;
class QGridLayout;

// A one-row strip of hot-tag buttons on the album square, built once from
// the hot tags the collections driver holds; a click reports the tag's id.
// The strip shows the tags that fit its width, in their order.
class PageIndexCollectionsAlbum_SimpleTags : public QWidget
{
    Q_OBJECT

public:
    explicit PageIndexCollectionsAlbum_SimpleTags(QWidget *parent);

    // Builds the buttons on the first call only.
    void BuildOnce();

    bool IsBuilt() const { return m_built; }
    QList<MyButtonAlphaBack *> Buttons() const { return m_buttons; }
    QGridLayout *Grid() const { return m_grid; }

signals:
    void signal_tag_item_clicked(int id);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void ShowTagsThatFit();

    QGridLayout *m_grid = nullptr;
    QWidget *m_parent = nullptr;
    bool m_built = false;
    QList<MyButtonAlphaBack *> m_buttons;
};
