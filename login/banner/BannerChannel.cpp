#include "login/banner/BannerChannel.h"

#include <limits>

namespace {
namespace FILE_LOCAL {

// Printable ASCII only: no control character, no byte above 126.
bool PlainAscii(const QByteArray &bytes)
{
    for (char c : bytes) {
        if (c < 0x20 || c > 0x7e)
            return false;
    }
    return true;
}

// What follows "word " on the line, or null when the line is not that word
// and a blank.
QByteArray After(const QByteArray &line, const char *word)
{
    const QByteArray head = QByteArray(word) + ' ';
    return line.startsWith(head) ? line.mid(head.size()) : QByteArray();
}

} // namespace FILE_LOCAL
} // namespace

QByteArray BannerChannel::WindowLine(quint32 window)
{
    return "window " + QByteArray::number(window) + '\n';
}

QByteArray BannerChannel::StartedLine()
{
    return "started\n";
}

QByteArray BannerChannel::LoadedLine(bool ok)
{
    return ok ? "loaded 1\n" : "loaded 0\n";
}

QByteArray BannerChannel::LinkLine(const QUrl &url)
{
    return "link " + url.toEncoded() + '\n';
}

QByteArray BannerChannel::RefusedLine(const QString &why)
{
    return "refused " + why.left(kLongestText).toUtf8().toPercentEncoding() + '\n';
}

bool BannerChannel::Parse(const QByteArray &line, Message *message)
{
    if (line.size() > kLongestLine || !FILE_LOCAL::PlainAscii(line))
        return false;
    Message parsed;
    if (line == "started") {
        parsed.kind = Kind::LoadStarted;
    } else if (line == "loaded 1" || line == "loaded 0") {
        parsed.kind = Kind::LoadFinished;
        parsed.ok = line.endsWith('1');
    } else if (const QByteArray id = FILE_LOCAL::After(line, "window"); !id.isEmpty()) {
        // Decimal digits alone (no sign, no blank, no leading zero), within
        // an X id's 32 bits and not 0 (no window).
        if (id.size() > 10 || id.startsWith('0'))
            return false;
        for (char c : id) {
            if (c < '0' || c > '9')
                return false;
        }
        const qulonglong value = id.toULongLong();
        if (value == 0 || value > std::numeric_limits<quint32>::max())
            return false;
        parsed.kind = Kind::Window;
        parsed.window = quint32(value);
    } else if (const QByteArray address = FILE_LOCAL::After(line, "link"); !address.isEmpty()) {
        parsed.kind = Kind::Link;
        parsed.url = QUrl::fromEncoded(address, QUrl::StrictMode);
        if (!parsed.url.isValid())
            return false;
    } else if (line.startsWith("refused ")) {
        parsed.kind = Kind::Refused;
        parsed.text = QString::fromUtf8(QByteArray::fromPercentEncoding(FILE_LOCAL::After(line, "refused"))).left(kLongestText);
    } else {
        return false;
    }
    *message = parsed;
    return true;
}

void BannerChannel::Feed(const QByteArray &bytes)
{
    if (Broken())
        return;
    m_partial += bytes;
    int from = 0;
    for (int end = m_partial.indexOf('\n'); end >= 0; end = m_partial.indexOf('\n', from)) {
        const QByteArray line = m_partial.mid(from, end - from);
        from = end + 1;
        Message message;
        if (!Parse(line, &message)) {
            Break(QStringLiteral("a line that is no message: \"%1\"")
                      .arg(QString::fromLatin1(line.left(80).toPercentEncoding(" /:"))));
            return;
        }
        if (message.kind == Kind::Window) {
            if (m_hadWindow) {
                Break(QStringLiteral("a second window"));
                return;
            }
            m_hadWindow = true;
        }
        m_messages.push_back(message);
    }
    m_partial.remove(0, from);
    if (m_partial.size() > kLongestLine)
        Break(QStringLiteral("a line longer than %1 bytes").arg(kLongestLine));
}

std::vector<BannerChannel::Message> BannerChannel::Take()
{
    std::vector<Message> taken;
    taken.swap(m_messages);
    return taken;
}

void BannerChannel::Break(const QString &why)
{
    m_broken = why;
    m_partial.clear();
}
