#pragma once

#include <QLabel>

// The red one-line error of the login pages and a few forms: an icon at the
// left and the message beside it; hidden whenever the text is empty.
class LoginErrorInfo : public QLabel
{
    Q_OBJECT

public:
    explicit LoginErrorInfo(QWidget *parent);

    // Takes markup (callers pass font tags; they escape what the server said).
    void SetErrorText(const QString &text);
    // Takes a plain message, often a server reply: shown as written.
    void ShowError(const QString &text);
    QWidget *iconWidget() const { return m_icon; }

private:
    QWidget *m_icon = nullptr;
};
