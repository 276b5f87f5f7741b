#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

class PK_Label;
class QCheckBox;
class QGridLayout;
class QIcon;

// One entry of a file list: an optional check box, a 32 x 32 icon and the
// name; in mode 0 a size and a detail text under the name; mode 1 one row;
// mode 2 the name and the detail text only, with a pointing hand. Names are
// cut with an ellipsis to the width the list gives (measured with the
// application's font), and a release on any of its texts emits clicked().
class C_IconText : public QWidget
{
    Q_OBJECT

public:
    explicit C_IconText(int mode);
    ~C_IconText() override;

    void setName(const QString &name);
    void setSize(const QString &size);
    void setDetail(const QString &text);
    void setItemWidth(int width);
    void setUnderlined(bool on);
    void setCheckable(bool on);
    // Null keeps the current icon.
    void setIcon(const QIcon *icon);
    void setIconFile(const QString &path);
    void setDetailImage(const QString &path, int width, int height);

    // The texts' events, handed up by them.
    void childEnterEvent(QEvent *event);
    void childLeaveEvent(QEvent *event);
    void childMousePressEvent(QMouseEvent *event);
    void childMouseReleaseEvent(QMouseEvent *event);

    int mode() const { return m_mode; }
    PK_Label *nameLabel() const { return m_nameLabel; }
    PK_Label *sizeLabel() const { return m_sizeLabel; }
    PK_Label *detailLabel() const { return m_detailLabel; }
    QCheckBox *checkBox() const { return m_checkBox; }
    QWidget *iconArea() const { return m_iconArea; }
    QGridLayout *mainGrid() const { return m_grid; }
    const QPixmap &iconPicture() const { return m_icon; }

signals:
    void clicked();

private:
    void Place();
    void AdoptUnplaced();
    void ShowIcon(const QPixmap &picture);
    // The name cut to the item width less the mode's margin.
    QString ShortName() const;
    int TextWidth() const;

    int m_mode = 0;
    QGridLayout *m_grid = nullptr;
    QGridLayout *m_secondRow = nullptr;
    QWidget *m_iconArea = nullptr;
    PK_Label *m_nameLabel = nullptr;
    PK_Label *m_sizeLabel = nullptr;
    PK_Label *m_detailLabel = nullptr;
    QCheckBox *m_checkBox = nullptr;
    QPixmap m_icon;
    QString m_name;
    QString m_size;
    QString m_detail;
    int m_itemWidth = -1;  // none before the first setItemWidth
};
