#pragma once

#include <QString>
#include <QWidget>

// The platform's news window. Created once by the UI hub, which asks it to show
// the news for the signed-in user.
class HotNewsWindow : public QWidget
{
    Q_OBJECT
public:
    explicit HotNewsWindow(QWidget *parent = nullptr);

    // Starts loading the first channel for this user; true once a channel
    // address was known, so the hub may mark the news as shown.
    bool ShowForUser(const QString &nick);

    QString Nick() const { return m_nick; }

private:
    QString m_nick;
    bool m_pageRequested = false;
};
