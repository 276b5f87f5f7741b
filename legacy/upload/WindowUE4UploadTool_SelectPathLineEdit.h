#pragma once

#include <QString>
#include <QWidget>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

// A labelled path field of the UE4 upload tools: a line edit with a file
// chooser that also takes one dropped file of an accepted type. The filter
// text (such as "UE4 Files (*.uasset)") is both the chooser's filter and,
// through its "*.<suffix>" patterns, the list of accepted types
// (UE4UploadFileFilter). Without a filter it is a plain labelled edit.
class WindowUE4UploadTool_SelectPathLineEdit : public QWidget
{
    Q_OBJECT

public:
    WindowUE4UploadTool_SelectPathLineEdit(const QString &filter, QWidget *parent);
    explicit WindowUE4UploadTool_SelectPathLineEdit(QWidget *parent);

    // The label shows the text followed by ":".
    void SetLabelText(const QString &text);
    void SetFilter(const QString &filter);
    QString Filter() const { return m_filter; }
    QString Text() const;
    void SetText(const QString &text);
    void Clear();
    // Not blank, exists as it stands, and of a type the filter names: its
    // complete suffix (after the first dot of the name) is one of the
    // filter's, case-sensitively (UE4UploadFileFilter::Accepts).
    bool IsValidFile() const;

    QLineEdit *edit() const { return m_edit; }
    QPushButton *chooseButton() const { return m_choose; }

public slots:
    void slot_click_choose_dir();

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void Build();

    QGridLayout *m_grid = nullptr;
    QLabel *m_label = nullptr;
    QLineEdit *m_edit = nullptr;
    QPushButton *m_choose = nullptr;
    QString m_filter;
    bool m_hasButton = false;
};
