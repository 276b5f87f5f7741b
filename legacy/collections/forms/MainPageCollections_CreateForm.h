#pragma once

#include "legacy/collections/forms/MainPageCollectionsBaseForm.h"

class QGridLayout;
class QLabel;
class QLineEdit;
class QTextEdit;

// "相册名称：" and "相册简介：": creates an album with the simplified name.
// Opened directly it ends on the album list; reached from the chooser it
// goes back to the chooser. A blank name or a refused create keeps the form
// open with the reason under the name.
class MainPageCollections_CreateForm : public MainPageCollectionsBaseForm
{
    Q_OBJECT

public:
    explicit MainPageCollections_CreateForm(QWidget *host);

    // Empties both editors.
    void Reset();
    void SetOpenedDirectly(bool directly);

    bool OpenedDirectly() const { return m_openedDirectly; }
    QLineEdit *NameEditor() const { return m_name; }
    QTextEdit *BriefEditor() const { return m_brief; }
    QLabel *ErrorLabel() const { return m_error; }

signals:
    void signal_change_page(int page);

protected:
    void OnOk() override;
    void OnClose() override;

private:
    void ShowError(const QString &text);

    QGridLayout *m_grid = nullptr;
    QWidget *m_content = nullptr;
    QLabel *m_nameCaption = nullptr;
    QLineEdit *m_name = nullptr;
    QLabel *m_lengthHint = nullptr;
    QLabel *m_error = nullptr;
    QLabel *m_briefCaption = nullptr;
    QTextEdit *m_brief = nullptr;
    QWidget *m_host = nullptr;
    bool m_openedDirectly = false;
};
