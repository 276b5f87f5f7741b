#pragma once

#include <QWidget>

class My_button;
class QGridLayout;
class QTextEdit;

// A text shown read-only that a click turns into an editor with save and
// cancel buttons; another click (or cancel) puts the stored text back. Saving
// stores a changed text and emits it; typing past the maximum length drops
// the surplus just typed. Read-only, a text too wide for the editor shows
// cut with "…" and whole in the tool tip (an editable one's
// click hint gives way to it).
class MyQLineEdit_Switchable : public QWidget
{
    Q_OBJECT

public:
    explicit MyQLineEdit_Switchable(QWidget *parent);
    // Button pictures from `pictureFolder` ("btn_ok.png", "btn_cancel.png")
    // with `frameCount` frames.
    MyQLineEdit_Switchable(const QString &pictureFolder, int frameCount, QWidget *parent);

    void setText(const QString &text);
    QString storedText() const { return m_text; }
    void setTexts(const QString &editStyle, const QString &readStyle);
    void setSizes(int w, int h, int extra, int maxLength);
    void setWrap(bool on);
    void setNoHint(bool locked);
    void setEditing(bool on);
    bool isEditing() const { return m_editing; }

    QTextEdit *editor() const { return m_editor; }
    My_button *saveButton() const { return m_save; }
    My_button *cancelButton() const { return m_cancel; }

signals:
    void signal_this_txt_changed(QString);
    void clicked();

public slots:
    void slot_this_txt_changed();
    void slot_mbtn_editer_clicked();
    void slot_mbtn_editer_cancel_clicked();
    void slot_this_clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void BuildParts();
    void ShowStoredText();
    void SetEditorText(const QString &text);

    QGridLayout *m_grid = nullptr;
    QTextEdit *m_editor = nullptr;
    My_button *m_save = nullptr;
    My_button *m_cancel = nullptr;
    bool m_pressed = false;
    QString m_pictureFolder = ":images/control_common/";
    int m_frameCount = 1;
    bool m_editing = false;
    QString m_text;
    QString m_editStyle;
    QString m_readStyle;
    bool m_locked = false;
    int m_maxLength = 1000;
    bool m_settingText = false;
    // Shown cut, the whole text in the tool tip.
    bool m_cut = false;
    // The editor's default: lines wrap at its width.
    bool m_wrap = true;
};
