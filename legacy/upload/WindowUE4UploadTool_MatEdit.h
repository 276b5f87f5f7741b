#pragma once

#include <QMap>
#include <QString>
#include <QWidget>

class QGridLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class WindowUE4UploadTool_MatInput;

// The mesh upload tool's page of materials: a veil over the tool with the
// number of layers of one material and one row per material (its JSON text on
// one line, its id as tool tip). Add and edit open the material input over
// the page; the tool reads the materials, ordered by id, for its package.
class WindowUE4UploadTool_MatEdit : public QWidget
{
    Q_OBJECT

public:
    explicit WindowUE4UploadTool_MatEdit(QWidget *parent);

    // Layer count "1", no material.
    void Reset();
    QMap<QString, QString> GetMatMap() const { return m_mats; }
    QString GetLayerCountText() const;

    QLineEdit *layerCountEdit() const { return m_countEdit; }
    QListWidget *list() const { return m_list; }
    QPushButton *backButton() const { return m_back; }
    QPushButton *addButton() const { return m_add; }
    QPushButton *deleteButton() const { return m_delete; }
    QPushButton *editButton() const { return m_edit; }
    WindowUE4UploadTool_MatInput *input() const { return m_input; }

public slots:
    void slot_click_back_index();
    void slot_click_add_new();
    void slot_click_delete();
    void slot_click_modify();
    void slot_item_change(QString id, QString json);

private:
    void EnsureInput();
    QListWidgetItem *FirstSelected() const;
    QWidget *Separator(QWidget *parent);

    QGridLayout *m_outer = nullptr;
    QGridLayout *m_panelGrid = nullptr;
    QWidget *m_panel = nullptr;
    QPushButton *m_back = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_countLabel = nullptr;
    QLineEdit *m_countEdit = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_edit = nullptr;
    QListWidget *m_list = nullptr;
    WindowUE4UploadTool_MatInput *m_input = nullptr;
    QMap<QString, QString> m_mats;
};
