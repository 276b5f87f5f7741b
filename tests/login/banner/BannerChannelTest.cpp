#include "login/banner/BannerChannel.h"

#include <gtest/gtest.h>

namespace {

using Kind = BannerChannel::Kind;

TEST(BannerChannel, BelievesOnlyItsOwnLines)
{
    const struct
    {
        QByteArray line;
        bool believed;
        Kind kind;
    } cases[] = {
        {"window 4194307", true, Kind::Window},
        {"window 4294967295", true, Kind::Window},
        {"started", true, Kind::LoadStarted},
        {"loaded 1", true, Kind::LoadFinished},
        {"loaded 0", true, Kind::LoadFinished},
        {"link https://www.example.com/voqvr/?a=1%20b", true, Kind::Link},
        {"refused running%20as%20root", true, Kind::Refused},
        // Not its shape.
        {"", false, Kind::Window},
        {"window", false, Kind::Window},
        {"window ", false, Kind::Window},
        {"window 0", false, Kind::Window},
        {"window 012", false, Kind::Window},
        {"window -5", false, Kind::Window},
        {"window +5", false, Kind::Window},
        {"window 12 ", false, Kind::Window},
        {"window 0x1a", false, Kind::Window},
        {"window 4294967296", false, Kind::Window},
        {"window 99999999999999999999", false, Kind::Window},
        {"started ", false, Kind::Window},
        {"loaded", false, Kind::Window},
        {"loaded 2", false, Kind::Window},
        {"loaded true", false, Kind::Window},
        {"link ", false, Kind::Window},
        {"link http://exa mple.com/", false, Kind::Window},
        {"link http://example.com/\x01", false, Kind::Window},
        {"Window 5", false, Kind::Window},
        {"window 5\r", false, Kind::Window},
        {"hello", false, Kind::Window},
        {QByteArray("window 5\0", 9), false, Kind::Window},
        {"link http://example.com/\xe4\xb8\xad", false, Kind::Window},
        {"link http://example.com/" + QByteArray(BannerChannel::kLongestLine, 'a'), false, Kind::Window},
    };
    for (const auto &c : cases) {
        BannerChannel::Message message;
        EXPECT_EQ(BannerChannel::Parse(c.line, &message), c.believed) << c.line.left(60).toStdString();
        if (c.believed) {
            EXPECT_EQ(message.kind, c.kind) << c.line.toStdString();
        }
    }
}

TEST(BannerChannel, WhatTheBannerWritesReadsBackTheSame)
{
    const QUrl link("https://www.example.com/voqvr/路径?q=a b&x=1#top");
    const QString why = QStringLiteral("running as root, where the engine's sandbox cannot start\n(另一行)");
    BannerChannel channel;
    channel.Feed(BannerChannel::WindowLine(77) + BannerChannel::StartedLine() + BannerChannel::LoadedLine(true)
                 + BannerChannel::LinkLine(link) + BannerChannel::LoadedLine(false) + BannerChannel::RefusedLine(why));
    const std::vector<BannerChannel::Message> messages = channel.Take();
    ASSERT_EQ(messages.size(), 6u);
    EXPECT_FALSE(channel.Broken());
    EXPECT_EQ(messages[0].kind, Kind::Window);
    EXPECT_EQ(messages[0].window, 77u);
    EXPECT_EQ(messages[1].kind, Kind::LoadStarted);
    EXPECT_EQ(messages[2].kind, Kind::LoadFinished);
    EXPECT_TRUE(messages[2].ok);
    EXPECT_EQ(messages[3].kind, Kind::Link);
    EXPECT_EQ(messages[3].url, link);
    EXPECT_FALSE(messages[4].ok);
    EXPECT_EQ(messages[5].kind, Kind::Refused);
    EXPECT_EQ(messages[5].text, why);
    EXPECT_TRUE(channel.Take().empty()) << "each message is handed out once";
}

TEST(BannerChannel, LinesArriveInAnyPieces)
{
    const QByteArray bytes = BannerChannel::WindowLine(9) + BannerChannel::LinkLine(QUrl("http://example.com/a"));
    for (int cut = 0; cut <= bytes.size(); ++cut) {
        BannerChannel channel;
        channel.Feed(bytes.left(cut));
        std::vector<BannerChannel::Message> messages = channel.Take();
        channel.Feed(bytes.mid(cut));
        for (const BannerChannel::Message &m : channel.Take())
            messages.push_back(m);
        ASSERT_EQ(messages.size(), 2u) << cut;
        EXPECT_EQ(messages[0].window, 9u);
        EXPECT_EQ(messages[1].url, QUrl("http://example.com/a"));
    }
}

TEST(BannerChannel, BrokenOnceItSaysWhatItMustNotAndDeafAfter)
{
    const struct
    {
        const char *what;
        QByteArray bytes;
        size_t before;  // messages handed out before the break
    } cases[] = {
        {"a line of another shape", "started\nGET / HTTP/1.1\nloaded 1\n", 1},
        {"a second window", "window 5\nstarted\nwindow 6\nloaded 1\n", 2},
        {"a line without end, too long", "started\n" + QByteArray(BannerChannel::kLongestLine + 1, 'x'), 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        BannerChannel channel;
        channel.Feed(c.bytes);
        EXPECT_TRUE(channel.Broken());
        EXPECT_FALSE(channel.BrokenBecause().isEmpty());
        EXPECT_EQ(channel.Take().size(), c.before);
        channel.Feed("loaded 1\n");
        EXPECT_TRUE(channel.Take().empty()) << "nothing is heard after the break";
    }
}

} // namespace
