#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <atomic>

// Looks host names up with the system's resolver.
class NameResolver
{
public:
    virtual ~NameResolver() = default;

    // The host's IPv4 addresses as dotted-decimal texts, in the resolver's
    // order; empty when the name does not resolve (whatever the reason).
    virtual QStringList ResolveIPv4(const QString &host) = 0;

    static NameResolver *Current();
    static void SetCurrent(NameResolver *resolver);

private:
    static std::atomic<NameResolver *> s_current;
};

class SystemNameResolver : public NameResolver
{
public:
    QStringList ResolveIPv4(const QString &host) override;
};

// Answers from a table; remembers which names it was asked for.
class FakeNameResolver : public NameResolver
{
public:
    void Set(const QString &host, const QStringList &addresses) { m_answers.insert(host, addresses); }
    QStringList ResolveIPv4(const QString &host) override
    {
        asked.append(host);
        return m_answers.value(host);
    }

    QStringList asked;

private:
    QMap<QString, QStringList> m_answers;
};
