#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <vector>

// What the banner program (VOQVR_Banner) tells the program that started it:
// one line a message on the banner program's standard output, which only
// that program reads (a pipe of its own, never a port), in ASCII:
//
//   window <id>      the X window that shows the page, in decimal, once
//   started          the page began to load
//   loaded 1|0       the page has loaded (1) or failed (0)
//   link <address>   a link clicked in the page, not followed (percent-encoded)
//   refused <why>    the web engine cannot start here (percent-encoded text)
//
// The reader believes only these: a line of another shape, a second window
// or one too long breaks the channel, and nothing after it is read.
class BannerChannel
{
public:
    enum class Kind { Window, LoadStarted, LoadFinished, Link, Refused };

    struct Message
    {
        Kind kind = Kind::Window;
        quint32 window = 0;  // Window: an X window id
        bool ok = false;     // LoadFinished
        QUrl url;            // Link
        QString text;        // Refused
    };

    // A line longer than this (its newline left out) breaks the channel: the
    // longest address a page may hand on is well below it.
    static constexpr int kLongestLine = 16 * 1024;
    // What a refusal may say, in characters.
    static constexpr int kLongestText = 2000;

    static QByteArray WindowLine(quint32 window);
    static QByteArray StartedLine();
    static QByteArray LoadedLine(bool ok);
    static QByteArray LinkLine(const QUrl &url);
    static QByteArray RefusedLine(const QString &why);

    // One line without its newline; false when it is none of the messages.
    static bool Parse(const QByteArray &line, Message *message);

    // Takes bytes as they come and hands out the whole lines' messages in
    // order. Once broken, it takes nothing more.
    void Feed(const QByteArray &bytes);
    std::vector<Message> Take();
    bool Broken() const { return !m_broken.isEmpty(); }
    // Why it broke, for the log (the line's head, never all of it).
    QString BrokenBecause() const { return m_broken; }

private:
    void Break(const QString &why);

    QByteArray m_partial;
    std::vector<Message> m_messages;
    bool m_hadWindow = false;
    QString m_broken;
};
