#pragma once

#include <QMap>
#include <QString>
#include <QWidget>

class QLabel;
class QVBoxLayout;

// The chosen category path, one indented line per level; showing a level
// again hides the deeper ones.
class PageUploadToModelLibMenuChoosedDisplay : public QWidget
{
    Q_OBJECT

public:
    explicit PageUploadToModelLibMenuChoosedDisplay(QWidget *parent);

    // (level x 5 + 5) blanks and the name.
    static QString IndentedName(int level, const QString &name);

    QLabel *LevelLabel(int level) const { return m_levels.value(level, nullptr); }
    QLabel *caption() const { return m_caption; }

public slots:
    void slot_display_menu_item_name(int level, QString name);

private:
    void setupUi();

    QMap<int, QLabel *> m_levels;
    QLabel *m_caption = nullptr;
    QWidget *m_separator = nullptr;
    QVBoxLayout *m_box = nullptr;
};
