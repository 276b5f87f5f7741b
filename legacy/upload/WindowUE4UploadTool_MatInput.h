#pragma once

#include <QWidget>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class WindowUE4UploadTool_SelectBatchPathEdit;
class WindowUE4UploadTool_SelectPathLineEdit;

// The form over the material layer editor that adds or edits one material:
// its id, name, icon file and list of files. On "确定" it hands the material
// as a JSON text ("mat_id", "mat_name", "mat_icon", "path_list" of
// {"mat_path"}), resets and hides; created hidden, its parent shows it.
class WindowUE4UploadTool_MatInput : public QWidget
{
    Q_OBJECT

public:
    explicit WindowUE4UploadTool_MatInput(QWidget *parent);

    // The id editable and empty; name, icon and file list empty.
    void Reset();
    // Fills the form from a material JSON text; a text that does not parse
    // changes nothing.
    void SetData(const QString &json);
    // Keeps the id of an edited material.
    void LockId();

    QLineEdit *idEdit() const { return m_idEdit; }
    WindowUE4UploadTool_SelectPathLineEdit *nameField() const { return m_name; }
    WindowUE4UploadTool_SelectPathLineEdit *iconField() const { return m_icon; }
    WindowUE4UploadTool_SelectBatchPathEdit *fileList() const { return m_list; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

signals:
    void signal_change(QString id, QString json);

public slots:
    void slot_click_ok();
    void slot_click_cancel();

private:
    QGridLayout *m_outer = nullptr;
    QGridLayout *m_panelGrid = nullptr;
    QGridLayout *m_idGrid = nullptr;
    QGridLayout *m_buttonGrid = nullptr;
    QGridLayout *m_listGrid = nullptr;
    QWidget *m_panel = nullptr;
    QLabel *m_idLabel = nullptr;
    QLineEdit *m_idEdit = nullptr;
    WindowUE4UploadTool_SelectPathLineEdit *m_name = nullptr;
    WindowUE4UploadTool_SelectPathLineEdit *m_icon = nullptr;
    QLabel *m_listLabel = nullptr;
    WindowUE4UploadTool_SelectBatchPathEdit *m_list = nullptr;
    QLabel *m_hint = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};
