/*
 * Looks up and updates the simulated platform's accounts, logins and REST sessions, and makes the
 * hashes and random codes that go with them. The lookups scan the containers of SessionState
 * without locking and return pointers into them, so a caller holds sim.lock() for as long as it
 * uses the result. A REST request enters through requireRestToken(), which answers 401 itself when
 * restAccountOf() finds no session for the header's token. Login tokens come from loginToken(),
 * which trims its input before md5Hex() hashes it.
 */
#include "platform-sim/SessionState.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>

namespace sim {

namespace {

std::string lower(std::string s)
{
    // std::tolower is undefined for negative values, so bytes from 0x80 up must arrive as unsigned
    // char.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

std::mt19937_64 &rng()
{
    // Each thread seeds its own generator on first use, so drawing numbers needs no lock.
    static thread_local std::mt19937_64 gen{std::random_device{}()};
    return gen;
}

// RFC 1321, written for the stand-in so it needs nothing beyond the standard library.
class Md5
{
public:
    std::string hex(const std::string &data)
    {
        uint32_t h[4] = {0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u};
        std::string msg = data;
        const uint64_t bits = uint64_t(data.size()) * 8u;
        // The 0x80 byte is always added, then zeros up to 56 modulo 64, which leaves room for the
        // 8 length bytes. A 3-byte message fills one block; a 56-byte one is already past the mark
        // at 57, so it grows to 120 and ends as two blocks.
        msg.push_back(char(0x80));
        while (msg.size() % 64 != 56)
            msg.push_back('\0');
        for (int i = 0; i < 8; ++i)
            msg.push_back(char((bits >> (8 * i)) & 0xff));
        for (size_t off = 0; off < msg.size(); off += 64)
            block(h, reinterpret_cast<const unsigned char *>(msg.data() + off));
        static const char digits[] = "0123456789abcdef";
        std::string out;
        for (uint32_t word : h) {
            for (int i = 0; i < 4; ++i) {
                // Words are written lowest byte first: 0x67452301 comes out as "01234567".
                const unsigned byte = (word >> (8 * i)) & 0xff;
                out.push_back(digits[byte >> 4]);
                out.push_back(digits[byte & 15]);
            }
        }
        return out;
    }

private:
    // The counts in s run from 4 to 23, so neither shift reaches 32, which would be undefined.
    static uint32_t rotl(uint32_t x, int c) { return (x << c) | (x >> (32 - c)); }

    static void block(uint32_t h[4], const unsigned char *p)
    {
        static const int s[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                  5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                  4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                  6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};
        static uint32_t k[64];
        // The initializer of a static local runs once, even with several threads hashing at the
        // same time, so k is complete before the rounds read it.
        static bool ready = [] {
            for (int i = 0; i < 64; ++i)
                k[i] = uint32_t(std::fabs(std::sin(double(i + 1))) * 4294967296.0);
            return true;
        }();
        (void)ready;
        uint32_t m[16];
        for (int i = 0; i < 16; ++i)
            m[i] = uint32_t(p[i * 4]) | uint32_t(p[i * 4 + 1]) << 8 | uint32_t(p[i * 4 + 2]) << 16 |
                   uint32_t(p[i * 4 + 3]) << 24;
        uint32_t a = h[0], b = h[1], c = h[2], d = h[3];
        for (int i = 0; i < 64; ++i) {
            uint32_t f;
            int g;
            if (i < 16) {
                f = (b & c) | (~b & d);
                g = i;
            } else if (i < 32) {
                f = (d & b) | (~d & c);
                g = (5 * i + 1) % 16;
            } else if (i < 48) {
                f = b ^ c ^ d;
                g = (3 * i + 5) % 16;
            } else {
                f = c ^ (b | ~d);
                g = (7 * i) % 16;
            }
            // The order matters: b moves to c before it changes, and the sum still needs the old
            // a, so a is replaced last.
            const uint32_t next = d;
            d = c;
            c = b;
            b = b + rotl(a + f + k[i] + m[g], s[i]);
            a = next;
        }
        h[0] += a;
        h[1] += b;
        h[2] += c;
        h[3] += d;
    }
};

} // namespace

std::string md5Hex(const std::string &bytes)
{
    return Md5().hex(bytes);
}

std::string loginToken(const SessionState &state, const std::string &text)
{
    // The tag goes last, so the cuts below hit it first: a 1020-byte text keeps four characters of
    // the tag, and a zero byte inside the text drops the tag entirely.
    std::string bytes = text + state.clientTag;
    // The client hashes a fixed buffer: at most 1024 bytes, up to the first zero byte.
    if (bytes.size() > 1024)
        bytes.resize(1024);
    const auto nul = bytes.find('\0');
    if (nul != std::string::npos)
        bytes.resize(nul);
    return md5Hex(bytes);
}

std::string randomHex(int chars)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < chars; ++i)
        out.push_back(digits[rng()() % 16]);
    return out;
}

std::string randomDigits(int count)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out.push_back(char('0' + rng()() % 10));
    return out;
}

SimAccount *SessionState::findById(int id)
{
    for (auto &a : accounts) {
        if (a.id == id)
            return &a;
    }
    return nullptr;
}

SimAccount *SessionState::findByLogin(const std::string &accountOrMobile)
{
    const std::string key = lower(accountOrMobile);
    // Accounts without a mobile number hold an empty string there, which an empty key would match.
    if (key.empty())
        return nullptr;
    for (auto &a : accounts) {
        if (lower(a.account) == key || a.mobile == accountOrMobile)
            return &a;
    }
    return nullptr;
}

SimAccount *SessionState::findByName(const std::string &name)
{
    if (name.empty())
        return nullptr;
    for (auto &a : accounts) {
        if (a.name == name)
            return &a;
    }
    return nullptr;
}

SimAccount *SessionState::findByMobile(const std::string &mobile)
{
    if (mobile.empty())
        return nullptr;
    for (auto &a : accounts) {
        if (a.mobile == mobile)
            return &a;
    }
    return nullptr;
}

// The returned pointer, like those of the find methods, lasts until accounts grows again, since
// push_back may move the elements. A preset id pushes the counter past itself: with the counter at
// 2001, adding id 3000 makes the next one 3001, while adding id 5 leaves it at 2001.
SimAccount *SessionState::addAccount(const SimAccount &account)
{
    accounts.push_back(account);
    SimAccount &added = accounts.back();
    if (added.id == 0)
        added.id = nextAccountId++;
    else
        nextAccountId = std::max(nextAccountId, added.id + 1);
    return &added;
}

SimRestSession *SessionState::restSession(const std::string &token)
{
    auto it = restTokens.find(token);
    return it == restTokens.end() ? nullptr : &it->second;
}

// Sessions are flagged rather than erased, so restSession() still finds them and their kicked flag
// can be read.
void SessionState::kickOut(int accountId)
{
    for (auto &kv : restTokens) {
        if (kv.second.accountId == accountId)
            kv.second.kicked = true;
    }
}

SimLoginLog *SessionState::activeLogin(int accountId, const std::string &token)
{
    for (auto &kv : loginLogs) {
        SimLoginLog &log = kv.second;
        // A log whose sessionToken was never set holds an empty string, so an empty token must not
        // match.
        if (log.active && log.accountId == accountId && !token.empty() && log.sessionToken == token)
            return &log;
    }
    return nullptr;
}

bool SessionState::hasActiveLogin(int accountId) const
{
    for (const auto &kv : loginLogs) {
        if (kv.second.active && kv.second.accountId == accountId)
            return true;
    }
    return false;
}

int restAccountOf(PlatformSim &sim, const httplib::Request &req)
{
    const std::string header = req.get_header_value("Authorization");
    static const std::string prefix = "Token  ";
    // A header shorter than the prefix compares unequal too, so the substr below stays in range.
    // "Token abc" with a single blank is refused.
    if (header.compare(0, prefix.size(), prefix) != 0)
        return 0;
    const std::string token = header.substr(prefix.size());
    // The mutex is recursive, so a caller that already holds the lock can come through here. The
    // account id is copied out before the guard releases it.
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    SimRestSession *session = sim.area<SessionState>().restSession(token);
    return session ? session->accountId : 0;
}

int requireRestToken(PlatformSim &sim, const httplib::Request &req, httplib::Response &res)
{
    if (!req.has_header("Authorization")) {
        replyDetail(res, "Authentication credentials were not provided.", 401);
        return 0;
    }
    const int id = restAccountOf(sim, req);
    if (id == 0)
        replyDetail(res, "Invalid token.", 401);
    // On 0 the response is already filled in, so the caller just returns.
    return id;
}

} // namespace sim
