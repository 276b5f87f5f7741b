/*
 * Turns a host name into dotted IPv4 texts through getaddrinfo. Callers take the shared resolver
 * from Current and call ResolveIPv4 on it. An installed resolver takes precedence; otherwise one
 * system resolver, built on first use, serves every caller.
 */
#include "platform/NameResolver.h"

#include <QTextCodec>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

std::atomic<NameResolver *> NameResolver::s_current{nullptr};

NameResolver *NameResolver::Current()
{
    NameResolver *resolver = s_current.load();
    if (resolver)
        return resolver;
    static SystemNameResolver system;
    return &system;
}

// Only the pointer is kept, so the caller must keep the object alive while it is installed. Null
// brings the system resolver back.
void NameResolver::SetCurrent(NameResolver *resolver)
{
    s_current.store(resolver);
}

QStringList SystemNameResolver::ResolveIPv4(const QString &host)
{
    QStringList out;
    if (host.isEmpty())
        return out;
    // The name is passed on as GBK bytes, or in the local encoding when Qt has no such codec.
    QTextCodec *gbk = QTextCodec::codecForName("GBK");
    const QByteArray name = gbk ? gbk->fromUnicode(host) : host.toLocal8Bit();
    struct addrinfo hints = {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;  // one entry per address instead of one per socket type
    struct addrinfo *result = nullptr;
    if (::getaddrinfo(name.constData(), nullptr, &hints, &result) != 0 || !result)
        return out;
    for (struct addrinfo *ai = result; ai; ai = ai->ai_next) {
        if (ai->ai_family != AF_INET || !ai->ai_addr)
            continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto *sin = reinterpret_cast<const struct sockaddr_in *>(ai->ai_addr);
        if (::inet_ntop(AF_INET, &sin->sin_addr, text, sizeof text))
            out.append(QString::fromLatin1(text));
    }
    ::freeaddrinfo(result);
    return out;
}
