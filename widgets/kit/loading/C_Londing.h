#pragma once

#include <QString>
#include <QWidget>

class QGridLayout;
class QLabel;
class QProgressBar;
class QPushButton;

// A frameless panel laid over a page while remote data, a login or the user's
// data load: a picture background, a centred bold message, an endless busy
// bar and, for some messages, a "取消" button. Cancelling hides the panel and
// then emits this_delete(); dropping the panel is its owner's part.
class C_Londing : public QWidget
{
    Q_OBJECT

public:
    explicit C_Londing(QWidget *parent);

    // Mode 0 remote data, 1 logging in, 2 the user's data (the text is not
    // used), 3 the text without and 4 with the cancel button; any other mode
    // changes nothing. Does not show the panel.
    void setMessage(const QString &text, int mode);
    QString text() const;

    QPushButton *cancelButton() const { return m_cancel; }
    QProgressBar *busyBar() const { return m_bar; }

signals:
    void this_delete();

public slots:
    void slot_click();

private:
    void ShowMessage(const QString &text, bool cancellable);

    QGridLayout *m_grid = nullptr;
    QLabel *m_message = nullptr;
    QPushButton *m_cancel = nullptr;
    QProgressBar *m_bar = nullptr;
};
