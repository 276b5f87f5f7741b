#pragma once

#include <QAction>
#include <string>

// A menu action that carries a string key and sends the key current at the
// moment it is triggered (from a menu, a shortcut or a call).
class C_QAction : public QAction
{
    Q_OBJECT

public:
    C_QAction(const QString &text, const std::string &key, QObject *parent);

    std::string key() const { return m_key; }
    void setKey(const std::string &key) { m_key = key; }

signals:
    void triggered_signals(std::string);

public slots:
    void triggered_slots();

private:
    std::string m_key;
};
