#pragma once

#include <QString>
#include <QWidget>

class QGridLayout;
class QTextEdit;

// The file list of the material input: filled by dropping files, one path a
// paragraph, each followed by "||". Only files of a type the filter names
// are taken (UE4UploadFileFilter::Accepts); without a filter, none.
class WindowUE4UploadTool_SelectBatchPathEdit : public QWidget
{
    Q_OBJECT

public:
    explicit WindowUE4UploadTool_SelectBatchPathEdit(QWidget *parent);

    void SetFilter(const QString &filter);
    QString Text() const;
    void SetText(const QString &text);
    void Clear();

    QTextEdit *edit() const { return m_edit; }

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void AppendLine(const QString &line);

    QGridLayout *m_grid = nullptr;
    QTextEdit *m_edit = nullptr;
    QString m_filter;
};
