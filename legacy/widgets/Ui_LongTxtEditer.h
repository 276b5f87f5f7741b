#pragma once

#include <QString>
#include <QWidget>

class C_TextButton;
class QGridLayout;
class QLabel;
class Ui_LongTxtEditer_Detail;

// A long text (an album's or project's description) in a fixed box, cut with
// "..." past a maximum length, with a small link in the lower right corner
// that opens the whole text in a popup: "编辑>>" (the popup can save) or, read
// only, "详情>>" (the popup only shows). A saved text comes back through
// signal_this_txt_changed; the creator stores it and calls SetText.
class Ui_LongTxtEditer : public QWidget
{
    Q_OBJECT

public:
    // A project description box: 680 x 60, "编辑" and "详情".
    Ui_LongTxtEditer(QWidget *parent, int maxLength);
    // Link texts empty until SetLinkTexts.
    Ui_LongTxtEditer(QWidget *parent, QString title, int width, int height, int maxLength);

    void SetText(QString text);
    void SetReadOnly(bool readOnly);
    void SetLinkTexts(QString editText, QString readOnlyText);
    void SetTextStyle(QString styleSheet);

    QLabel *TextLabel() const { return m_label; }
    C_TextButton *Link() const { return m_link; }
    Ui_LongTxtEditer_Detail *Popup() const { return m_popup; }
    QString Text() const { return m_text; }

signals:
    void signal_this_txt_changed(QString text);

public slots:
    void slot_clicked_btn_edit();

private:
    void FitLink();
    void FitLabel();

    void Build();
    QString LinkText() const;

    QGridLayout *m_grid = nullptr;
    QLabel *m_label = nullptr;
    C_TextButton *m_link = nullptr;
    Ui_LongTxtEditer_Detail *m_popup = nullptr;
    QWidget *m_parent = nullptr;
    QString m_text;
    bool m_readOnly = false;
    int m_maxLength = 0;
    QString m_title;
    QString m_editText;
    QString m_readOnlyText;
    int m_width = 0;
    int m_height = 0;
};
