#include "platform-sim/FileRoutes.h"
#include "platform-sim/SimHttp.h"
#include "platform-sim/SimRoles.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace sim {

namespace {

constexpr size_t kPatternPeriod = 1048573;  // a prime: no power-of-two shift lines up with it
constexpr size_t kPiece = 256 * 1024;       // bytes handed to the socket per provider call

const std::string &patternTable()
{
    static const std::string table = [] {
        std::string t(kPatternPeriod, '\0');
        uint32_t x = 2463534242u;
        for (size_t i = 0; i < t.size(); ++i) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            t[i] = char(x & 0xFF);
        }
        return t;
    }();
    return table;
}

size_t seedOf(const std::string &name)
{
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : name) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return size_t(h % kPatternPeriod);
}

void appendGenerated(std::string &out, size_t seed, uint64_t offset, size_t length)
{
    const std::string &t = patternTable();
    size_t pos = size_t((offset + seed) % kPatternPeriod);
    while (length > 0) {
        const size_t n = std::min(length, kPatternPeriod - pos);
        out.append(t, pos, n);
        length -= n;
        pos = 0;
    }
}

bool parseSize(const std::string &text, uint64_t &out)
{
    if (text.empty() || text.size() > 15)
        return false;
    uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + uint64_t(c - '0');
    }
    out = v;
    return true;
}

// The byte range a request asks for, as a real server reads it: one range
// ("a-b", "a-", "-n"), its end cut to the last byte. False when there is no
// usable single range (the whole file is served); `unsatisfiable` when the
// range starts past the end.
bool requestedRange(const httplib::Request &req, uint64_t size, uint64_t &from, uint64_t &to, bool &unsatisfiable)
{
    unsatisfiable = false;
    const std::string header = req.get_header_value("Range");
    if (header.compare(0, 6, "bytes=") != 0 || header.find(',') != std::string::npos)
        return false;
    const std::string spec = header.substr(6);
    const size_t dash = spec.find('-');
    if (dash == std::string::npos)
        return false;
    const std::string a = spec.substr(0, dash), b = spec.substr(dash + 1);
    uint64_t first = 0, last = 0;
    if (a.empty()) {
        if (!parseSize(b, last) || last == 0)
            return false;
        from = last >= size ? 0 : size - last;
        to = size - 1;
    } else {
        if (!parseSize(a, first))
            return false;
        if (!b.empty() && (!parseSize(b, last) || last < first))
            return false;
        from = first;
        to = b.empty() ? size - 1 : std::min(last, size - 1);
    }
    if (size == 0 || from >= size) {
        unsatisfiable = true;
        return false;
    }
    return true;
}

// Serves bytes [0, size) of a file through `piece` (offset, length -> bytes),
// honouring a single Range unless told not to (then the whole file, 200).
// httplib would cut ranges out of the answer on its own (without cutting
// their end to the file), so the request's parsed ranges are cleared once
// this handler has answered them.
void serveBytes(const httplib::Request &req, httplib::Response &res, uint64_t size, const char *type,
                std::function<std::string(uint64_t, size_t)> piece, bool honourRange = true)
{
    uint64_t from = 0, to = size ? size - 1 : 0;
    bool unsatisfiable = false;
    const bool ranged = honourRange && requestedRange(req, size, from, to, unsatisfiable);
    const_cast<httplib::Request &>(req).ranges.clear();
    if (unsatisfiable) {
        res.status = 416;
        res.set_header("Content-Range", "bytes */" + std::to_string(size));
        return;
    }
    if (honourRange)
        res.set_header("Accept-Ranges", "bytes");
    if (ranged) {
        res.status = 206;
        res.set_header("Content-Range",
                       "bytes " + std::to_string(from) + "-" + std::to_string(to) + "/" + std::to_string(size));
    } else {
        res.status = 200;
    }
    const uint64_t length = ranged ? to - from + 1 : size;
    if (length == 0) {
        res.set_content("", type);
        return;
    }
    res.set_content_provider(size_t(length), type,
                             [from, piece](size_t offset, size_t want, httplib::DataSink &sink) {
                                 const std::string bytes = piece(from + offset, std::min(want, kPiece));
                                 return sink.write(bytes.data(), bytes.size());
                             });
}

void serveGenerated(const httplib::Request &req, httplib::Response &res, const std::string &name, uint64_t size,
                    const char *type)
{
    const size_t seed = seedOf(name);
    serveBytes(req, res, size, type, [seed](uint64_t offset, size_t length) {
        std::string out;
        out.reserve(length);
        appendGenerated(out, seed, offset, length);
        return out;
    });
}

// What a stored file's answers carry and how they take a range: its rules and
// its version's validators.
struct FileAnswer
{
    FileAnswerRules rules;
    std::string etag;          // "\"...\"", or empty when not sent
    std::string lastModified;  // an HTTP date, or empty when not sent
};

uint64_t hashOf(const std::string &bytes, uint64_t h = 1469598103934665603ull)
{
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

std::string httpDate(int64_t seconds)
{
    const time_t t = time_t(seconds);
    struct tm parts = {};
    gmtime_r(&t, &parts);
    char text[64];
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &parts);
    return text;
}

// The answer of the file at `path` whose version is told by `identity` (its
// bytes, or what stands for them); under the state's lock.
FileAnswer answerOf(StaticFilesState &state, const std::string &path, const std::string &identity)
{
    FileAnswer answer;
    const auto rules = state.rules.find(path);
    if (rules != state.rules.end())
        answer.rules = rules->second;
    char tag[40];
    std::snprintf(tag, sizeof tag, "\"%016llx\"", static_cast<unsigned long long>(hashOf(identity)));
    if (answer.rules.sendETag)
        answer.etag = tag;
    const auto modified = state.modified.find(path);
    if (answer.rules.sendLastModified && modified != state.modified.end())
        answer.lastModified = httpDate(modified->second);
    return answer;
}

// Whether a Range of the request is served: the rules take ranges, and an
// "If-Range" names the version served (an entity tag compared strongly, a
// date exactly); a validator the answer does not carry never matches.
bool takesRange(const httplib::Request &req, const FileAnswer &answer)
{
    if (!answer.rules.honourRanges)
        return false;
    if (!req.has_header("If-Range") || !answer.rules.honourIfRange)
        return true;
    const std::string named = req.get_header_value("If-Range");
    if (!named.empty() && (named[0] == '"' || named.compare(0, 2, "W/") == 0))
        return !answer.etag.empty() && named == answer.etag;
    return !answer.lastModified.empty() && named == answer.lastModified;
}

// Serves a stored file's bytes with its validators, by its rules.
void serveVersion(const httplib::Request &req, httplib::Response &res, const FileAnswer &answer, uint64_t size,
                  const char *type, std::function<std::string(uint64_t, size_t)> piece)
{
    if (!answer.etag.empty())
        res.set_header("ETag", answer.etag);
    if (!answer.lastModified.empty())
        res.set_header("Last-Modified", answer.lastModified);
    serveBytes(req, res, size, type, std::move(piece), takesRange(req, answer));
}

// A file on the disk, read piece by piece as the answer goes out; its version
// is told by its size and time.
void serveDiskFile(const httplib::Request &req, httplib::Response &res, const std::string &file, PlatformSim &sim,
                   const std::string &path)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        res.status = 404;
        res.set_content("<html>404 Not Found</html>", "text/html");
        return;
    }
    struct stat info = {};
    ::fstat(fd, &info);
    const off_t size = ::lseek(fd, 0, SEEK_END);
    auto shared = std::shared_ptr<int>(new int(fd), [](int *f) {
        ::close(*f);
        delete f;
    });
    FileAnswer answer;
    {
        std::lock_guard<std::recursive_mutex> guard(sim.lock());
        answer = answerOf(sim.area<StaticFilesState>(), path,
                          std::to_string(size) + "-" + std::to_string(info.st_mtim.tv_sec) + "."
                              + std::to_string(info.st_mtim.tv_nsec));
    }
    serveVersion(req, res, answer, uint64_t(std::max<off_t>(0, size)), "application/octet-stream",
                 [shared](uint64_t offset, size_t length) {
                     std::string bytes(length, '\0');
                     const ssize_t n = ::pread(*shared, &bytes[0], length, off_t(offset));
                     bytes.resize(n > 0 ? size_t(n) : 0);
                     return bytes;
                 });
}

// A new version of the file at `path` (under the state's lock): a later
// Last-Modified than any before.
void registered(StaticFilesState &state, const std::string &path)
{
    constexpr int64_t kFirstVersion = 1700000000;  // a fixed date, so answers repeat from run to run
    state.lastModified = std::max(state.lastModified + 1, kFirstVersion);
    state.modified[path] = state.lastModified;
}

void putBE32(std::string &out, uint32_t v)
{
    out.push_back(char(v >> 24));
    out.push_back(char(v >> 16));
    out.push_back(char(v >> 8));
    out.push_back(char(v));
}

void putChunk(std::string &png, const char *type, const std::string &data)
{
    putBE32(png, uint32_t(data.size()));
    const size_t start = png.size();
    png.append(type, 4);
    png += data;
    const auto *bytes = reinterpret_cast<const Bytef *>(png.data() + start);
    putBE32(png, uint32_t(::crc32(0, bytes, uInt(png.size() - start))));
}

} // namespace

std::string generatedContent(const std::string &name, uint64_t offset, size_t length)
{
    std::string out;
    out.reserve(length);
    appendGenerated(out, seedOf(name), offset, length);
    return out;
}

void putStaticFile(PlatformSim &sim, const std::string &path, const std::string &bytes)
{
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    auto &state = sim.area<StaticFilesState>();
    state.generated.erase(path);
    state.lazy.erase(path);
    state.onDisk.erase(path);
    state.files[path] = bytes;
    registered(state, path);
}

void putGeneratedFile(PlatformSim &sim, const std::string &path, uint64_t size)
{
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    auto &state = sim.area<StaticFilesState>();
    state.files.erase(path);
    state.lazy.erase(path);
    state.onDisk.erase(path);
    state.generated[path] = size;
    registered(state, path);
}

void putLazyFile(PlatformSim &sim, const std::string &path, std::function<std::string()> make)
{
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    auto &state = sim.area<StaticFilesState>();
    state.files.erase(path);
    state.generated.erase(path);
    state.onDisk.erase(path);
    state.lazy[path] = std::move(make);
    registered(state, path);
}

void putDiskFile(PlatformSim &sim, const std::string &path, const std::string &file)
{
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    auto &state = sim.area<StaticFilesState>();
    state.files.erase(path);
    state.generated.erase(path);
    state.lazy.erase(path);
    state.onDisk[path] = file;
    registered(state, path);
}

void setFileAnswerRules(PlatformSim &sim, const std::string &path, const FileAnswerRules &rules)
{
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    sim.area<StaticFilesState>().rules[path] = rules;
}

StaticFilesState::~StaticFilesState()
{
    std::error_code ignored;
    for (const std::string &folder : madeFolders)
        std::filesystem::remove_all(folder, ignored);
}

std::string storedFileBytes(PlatformSim &sim, const std::string &path)
{
    std::function<std::string()> make;
    {
        std::lock_guard<std::recursive_mutex> guard(sim.lock());
        auto &state = sim.area<StaticFilesState>();
        auto file = state.files.find(path);
        if (file != state.files.end())
            return file->second;
        auto lazy = state.lazy.find(path);
        if (lazy == state.lazy.end())
            return std::string();
        make = lazy->second;
    }
    const std::string bytes = make();
    if (!bytes.empty()) {
        // The lazy file's own bytes, built now: the same version as served.
        std::lock_guard<std::recursive_mutex> guard(sim.lock());
        sim.area<StaticFilesState>().files.emplace(path, bytes);
    }
    return bytes;
}

std::string makePng(int width, int height, uint32_t rgb)
{
    return makePicturePng(width, height, [rgb](int, int) { return rgb; });
}

namespace {

// A PNG of the zlib stream of its rows: 8 bits a sample, of the colour type
// (0 greyscale, 2 RGB), deflated, no filter, no interlace.
std::string pngOf(int width, int height, char colourType, const std::string &z)
{
    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string ihdr;
    putBE32(ihdr, uint32_t(width));
    putBE32(ihdr, uint32_t(height));
    ihdr += std::string(1, '\x08') + colourType + std::string("\x00\x00\x00", 3);
    putChunk(png, "IHDR", ihdr);
    putChunk(png, "IDAT", z);
    putChunk(png, "IEND", std::string());
    return png;
}

} // namespace

std::string makePicturePng(int width, int height, const std::function<uint32_t(int x, int y)> &pixel)
{
    width = std::max(1, width);
    height = std::max(1, height);
    // Filter byte 0, then RGB per pixel, per row. Every test's stand-in draws
    // its demo pictures at start, so this stays plain and quick.
    const size_t rowBytes = 1 + 3 * size_t(width);
    std::string raw(size_t(height) * rowBytes, '\0');
    char *out = &raw[0];
    for (int y = 0; y < height; ++y) {
        *out++ = '\0';
        for (int x = 0; x < width; ++x) {
            const uint32_t rgb = pixel(x, y);
            *out++ = char(rgb >> 16);
            *out++ = char(rgb >> 8);
            *out++ = char(rgb);
        }
    }
    // zlib stream of stored (uncompressed) deflate blocks.
    std::string z;
    z.reserve(raw.size() + raw.size() / 65535 * 5 + 16);
    z.push_back(char(0x78));
    z.push_back(char(0x01));
    size_t pos = 0;
    do {
        const size_t n = std::min<size_t>(65535, raw.size() - pos);
        const bool last = pos + n == raw.size();
        z.push_back(char(last ? 1 : 0));
        z.push_back(char(n & 0xFF));
        z.push_back(char(n >> 8));
        z.push_back(char(~n & 0xFF));
        z.push_back(char((~n >> 8) & 0xFF));
        z.append(raw, pos, n);
        pos += n;
    } while (pos < raw.size());
    putBE32(z, uint32_t(::adler32(1, reinterpret_cast<const Bytef *>(raw.data()), uInt(raw.size()))));

    return pngOf(width, height, 2, z);  // RGB
}

std::string makeBombPng(int width, int height)
{
    width = std::max(1, width);
    height = std::max(1, height);
    // Rows of filter byte 0 and black pixels. A band of rows is deflated
    // alone and ends on a full flush (byte-aligned, no history kept), so the
    // same bytes stand for every band; a final empty block closes the stream.
    const size_t rowBytes = 1 + size_t(width);
    const int bandRows = std::max(1, int(std::min<size_t>(height, (32u << 20) / rowBytes)));
    const auto deflateBand = [rowBytes](int rows) {
        const std::string raw(size_t(rows) * rowBytes, '\0');
        z_stream z{};
        deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
        std::string out(deflateBound(&z, uLong(raw.size())) + 64, '\0');
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(raw.data()));
        z.avail_in = uInt(raw.size());
        z.next_out = reinterpret_cast<Bytef *>(&out[0]);
        z.avail_out = uInt(out.size());
        deflate(&z, Z_FULL_FLUSH);
        out.resize(out.size() - z.avail_out);
        deflateEnd(&z);
        const uLong sum = ::adler32(1, reinterpret_cast<const Bytef *>(raw.data()), uInt(raw.size()));
        return std::make_pair(out, sum);
    };
    const auto band = deflateBand(bandRows);
    const int wholeBands = height / bandRows;
    const int restRows = height % bandRows;
    std::string z;
    z.push_back(char(0x78));
    z.push_back(char(0xDA));
    uLong sum = 1;
    const z_off_t bandLength = z_off_t(size_t(bandRows) * rowBytes);
    for (int i = 0; i < wholeBands; ++i) {
        z += band.first;
        sum = ::adler32_combine(sum, band.second, bandLength);
    }
    if (restRows > 0) {
        const auto rest = deflateBand(restRows);
        z += rest.first;
        sum = ::adler32_combine(sum, rest.second, z_off_t(size_t(restRows) * rowBytes));
    }
    z += std::string("\x03\x00", 2);  // the last block: fixed codes, nothing but its end
    putBE32(z, uint32_t(sum));

    return pngOf(width, height, 0, z);  // greyscale
}

void servePicturesAs(PlatformSim &sim, const std::string &bytes)
{
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    sim.area<StaticFilesState>().everyPicture = bytes;
}

void installFileRoutes(PlatformSim &sim)
{
    const std::string s = kStatic;

    sim.route("GET", s + R"(/gen/(\d+)/(.+))", [](const httplib::Request &req, httplib::Response &res) {
        uint64_t size = 0;
        if (!parseSize(req.matches[1], size))
            return replyDetail(res, "bad size");
        serveGenerated(req, res, req.matches[2], size, "application/octet-stream");
    });

    // Redirect chains: "redirect" replies carry a body of their own, "redirect-bare"
    // ones none; each hop continues on its own kind.
    for (const std::string kind : {"redirect", "redirect-bare"}) {
        const bool withBody = kind == "redirect";
        sim.route("GET", s + "/" + kind + R"(/(\d+)/(.+))",
                  [&sim, s, kind, withBody](const httplib::Request &req, httplib::Response &res) {
                      uint64_t hops = 0;
                      if (!parseSize(req.matches[1], hops) || hops == 0 || hops > 1000)
                          return replyDetail(res, "bad hop count");
                      const std::string rest = req.matches[2];
                      std::string next = hops == 1 ? s + "/" + rest
                                                   : s + "/" + kind + "/" + std::to_string(hops - 1) + "/" + rest;
                      // Odd hops give an absolute address, even hops one relative to the host.
                      if (hops % 2 == 1)
                          next = sim.origin() + next;
                      res.set_redirect(next, 302);
                      // A body of its own, which must never end up in the downloaded file.
                      if (withBody)
                          res.set_content("<html>moved, hop " + std::to_string(hops) + "</html>", "text/html");
                  });
    }

    sim.route("GET", s + R"(/short/(\d+)/(\d+)/(.+))", [](const httplib::Request &req, httplib::Response &res) {
        uint64_t announced = 0, sent = 0;
        if (!parseSize(req.matches[1], announced) || !parseSize(req.matches[2], sent) || sent >= announced)
            return replyDetail(res, "bad sizes");
        const std::string body = generatedContent(req.matches[3], 0, size_t(sent));
        res.set_content_provider(size_t(announced), "application/octet-stream",
                                 [body](size_t offset, size_t, httplib::DataSink &sink) {
                                     if (offset >= body.size())
                                         return false;  // closes the connection short of the length
                                     return sink.write(body.data() + offset, body.size() - offset);
                                 });
    });

    sim.route("GET", s + R"(/stall/(\d+)/(\d+)/(.+))", [&sim](const httplib::Request &req, httplib::Response &res) {
        uint64_t announced = 0, sent = 0;
        if (!parseSize(req.matches[1], announced) || !parseSize(req.matches[2], sent) || sent >= announced)
            return replyDetail(res, "bad sizes");
        const std::string body = generatedContent(req.matches[3], 0, size_t(sent));
        res.set_content_provider(size_t(announced), "application/octet-stream",
                                 [&sim, body](size_t offset, size_t, httplib::DataSink &sink) {
                                     if (offset < body.size())
                                         return sink.write(body.data() + offset, body.size() - offset);
                                     sim.pause(60000);  // silence until the server stops
                                     return false;
                                 });
    });

    sim.route("GET", s + R"(/chunked/(\d+)/(.+))", [](const httplib::Request &req, httplib::Response &res) {
        uint64_t size = 0;
        if (!parseSize(req.matches[1], size))
            return replyDetail(res, "bad size");
        const size_t seed = seedOf(req.matches[2]);
        res.set_chunked_content_provider("application/octet-stream",
                                         [seed, size](size_t offset, httplib::DataSink &sink) {
                                             if (offset >= size) {
                                                 sink.done();
                                                 return true;
                                             }
                                             std::string piece;
                                             appendGenerated(piece, seed, offset,
                                                             size_t(std::min<uint64_t>(kPiece, size - offset)));
                                             return sink.write(piece.data(), piece.size());
                                         });
    });

    sim.route("GET", s + R"(/empty/(.+))", [](const httplib::Request &, httplib::Response &res) {
        res.status = 200;
        res.set_content("", "application/octet-stream");
    });

    sim.route("GET", s + R"(/page/(.+))", [](const httplib::Request &, httplib::Response &res) {
        // A web page where a file was asked for (a portal's or an error
        // page answered with 200), whatever the name says it is.
        res.status = 200;
        res.set_content("<!DOCTYPE html>\n<html><head><title>Not found</title></head>"
                        "<body><p>The page you asked for is not here.</p></body></html>\n",
                        "text/html; charset=utf-8");
    });

    sim.route("GET", s + R"(/norange/(\d+)/(.+))", [](const httplib::Request &req, httplib::Response &res) {
        uint64_t size = 0;
        if (!parseSize(req.matches[1], size) || size > (64u << 20))
            return replyDetail(res, "bad size");
        // A server that does not do ranges: the whole file, status 200, whatever
        // was asked. Sent chunked: httplib cuts ranges out of bodies of known length.
        const std::string body = generatedContent(req.matches[2], 0, size_t(size));
        res.status = 200;
        res.set_chunked_content_provider("application/octet-stream", [body](size_t offset, httplib::DataSink &sink) {
            if (offset >= body.size()) {
                sink.done();
                return true;
            }
            return sink.write(body.data() + offset, body.size() - offset);
        });
    });

    sim.route("GET", s + R"(/shortrange/(\d+)/(\d+)/(.+))", [](const httplib::Request &req, httplib::Response &res) {
        uint64_t size = 0, piece = 0;
        if (!parseSize(req.matches[1], size) || !parseSize(req.matches[2], piece) || piece == 0)
            return replyDetail(res, "bad sizes");
        // A server that answers each range with less than was asked, and says
        // so truthfully: the range it names is the range it sends.
        uint64_t from = 0, to = 0;
        bool unsatisfiable = false;
        if (!requestedRange(req, size, from, to, unsatisfiable))
            return serveGenerated(req, res, req.matches[3], size, "application/octet-stream");
        const uint64_t last = std::min(to, from + piece - 1);
        httplib::Request cut = req;
        cut.headers.erase("Range");
        cut.headers.emplace("Range", "bytes=" + std::to_string(from) + "-" + std::to_string(last));
        serveGenerated(cut, res, req.matches[3], size, "application/octet-stream");
        const_cast<httplib::Request &>(req).ranges.clear();
    });

    sim.route("GET", s + R"(/located/(\d+)/(.+))", [&sim, s](const httplib::Request &req, httplib::Response &res) {
        uint64_t size = 0;
        if (!parseSize(req.matches[1], size) || size > (64u << 20))
            return replyDetail(res, "bad size");
        // A "Location" on a plain answer: the body is this reply's own.
        res.status = 200;
        res.set_header("Location", sim.origin() + s + "/gen/" + std::to_string(size) + "/elsewhere.bin");
        res.set_content(generatedContent(req.matches[2], 0, size_t(size)), "application/octet-stream");
    });

    sim.route("GET", s + R"(/png/(\d+)x(\d+)/(.+))", [](const httplib::Request &req, httplib::Response &res) {
        uint64_t w = 0, h = 0;
        if (!parseSize(req.matches[1], w) || !parseSize(req.matches[2], h) || w == 0 || h == 0 || w > 4096
            || h > 4096)
            return replyDetail(res, "bad picture size");
        const std::string name = req.matches[3];
        const uint32_t rgb = uint32_t(seedOf(name) * 2654435761u) & 0xFFFFFF;
        res.set_content(makePng(int(w), int(h), rgb), "image/png");
    });

    sim.route("GET", s + R"(/bomb/(\d+)x(\d+)/(.+))", [](const httplib::Request &req, httplib::Response &res) {
        uint64_t w = 0, h = 0;
        if (!parseSize(req.matches[1], w) || !parseSize(req.matches[2], h) || w == 0 || h == 0 || w > 65535
            || h > 65535)
            return replyDetail(res, "bad picture size");
        // Made once a size: the largest take a few hundred milliseconds.
        static std::mutex madeLock;
        static std::map<std::pair<uint64_t, uint64_t>, std::shared_ptr<const std::string>> made;
        std::shared_ptr<const std::string> bytes;
        {
            std::lock_guard<std::mutex> guard(madeLock);
            auto &slot = made[{w, h}];
            if (!slot)
                slot = std::make_shared<const std::string>(makeBombPng(int(w), int(h)));
            bytes = slot;
        }
        res.set_content(*bytes, "image/png");
    });

    // A picture's head and then far more bytes than a picture has: with a
    // length (pngpad) or chunked without one, until the client stops reading
    // (pngendless, at most 64 GiB).
    const auto paddedPicture = [](const std::string &name, uint64_t offset, size_t length) {
        static const std::string head = makePng(64, 64, 0x5080A0);
        std::string out;
        out.reserve(length);
        if (offset < head.size())
            out = head.substr(size_t(offset), length);
        if (out.size() < length) {
            const uint64_t from = std::max<uint64_t>(offset, head.size());
            appendGenerated(out, seedOf(name), from, length - out.size());
        }
        return out;
    };
    sim.route("GET", s + R"(/pngpad/(\d+)/(.+))", [paddedPicture](const httplib::Request &req, httplib::Response &res) {
        uint64_t size = 0;
        if (!parseSize(req.matches[1], size) || size == 0)
            return replyDetail(res, "bad size");
        const std::string name = req.matches[2];
        res.set_content_provider(size_t(size), "image/png",
                                 [paddedPicture, name, size](size_t offset, size_t, httplib::DataSink &sink) {
                                     const std::string piece = paddedPicture(
                                         name, offset, size_t(std::min<uint64_t>(kPiece, size - offset)));
                                     return sink.write(piece.data(), piece.size());
                                 });
    });
    sim.route("GET", s + R"(/pngendless/(.+))", [paddedPicture](const httplib::Request &req, httplib::Response &res) {
        const std::string name = req.matches[1];
        res.set_chunked_content_provider("image/png", [paddedPicture, name](size_t offset, httplib::DataSink &sink) {
            if (offset >= (uint64_t(64) << 30)) {
                sink.done();
                return true;
            }
            const std::string piece = paddedPicture(name, offset, kPiece);
            return sink.write(piece.data(), piece.size());
        });
    });

    // Stored files, by their full path; runs of "/" count as one, as web
    // servers read them.
    auto serveStored = [&sim](const httplib::Request &req, httplib::Response &res) {
        std::string path;
        for (char c : req.path) {
            if (c != '/' || path.empty() || path.back() != '/')
                path += c;
        }
        std::string bytes;
        uint64_t generated = 0;
        bool found = false, isGenerated = false;
        std::function<std::string()> make;
        std::string onDisk;
        {
            std::lock_guard<std::recursive_mutex> guard(sim.lock());
            auto &state = sim.area<StaticFilesState>();
            auto d = state.onDisk.find(path);
            if (d != state.onDisk.end())
                onDisk = d->second;
            auto l = state.lazy.find(path);
            if (l != state.lazy.end() && !state.files.count(path))
                make = l->second;
        }
        if (!onDisk.empty())
            return serveDiskFile(req, res, onDisk, sim, path);
        if (make) {
            // Built outside the lock: other requests go on meanwhile.
            const std::string built = make();
            if (built.empty()) {
                res.status = 500;
                res.set_content("<html>500 the file could not be made</html>", "text/html");
                return;
            }
            std::lock_guard<std::recursive_mutex> guard(sim.lock());
            sim.area<StaticFilesState>().files.emplace(path, built);
        }
        {
            std::lock_guard<std::recursive_mutex> guard(sim.lock());
            auto &state = sim.area<StaticFilesState>();
            auto f = state.files.find(path);
            if (f != state.files.end()) {
                bytes = f->second;
                found = true;
            } else {
                auto g = state.generated.find(path);
                if (g != state.generated.end()) {
                    generated = g->second;
                    found = isGenerated = true;
                }
            }
        }
        if (!found) {
            res.status = 404;
            res.set_content("<html>404 Not Found</html>", "text/html");
            return;
        }
        const std::string lower = req.path.size() >= 4 ? req.path.substr(req.path.size() - 4) : std::string();
        const char *type = lower == ".png" ? "image/png" : lower == ".jpg" ? "image/jpeg" : "application/octet-stream";
        if (lower == ".png" || lower == ".jpg") {
            std::lock_guard<std::recursive_mutex> guard(sim.lock());
            const std::string &every = sim.area<StaticFilesState>().everyPicture;
            if (!every.empty()) {
                bytes = every;
                isGenerated = false;
            }
        }
        FileAnswer answer;
        {
            std::lock_guard<std::recursive_mutex> guard(sim.lock());
            auto &state = sim.area<StaticFilesState>();
            answer = isGenerated ? answerOf(state, path, path + "/" + std::to_string(generated))
                                 : answerOf(state, path, bytes);
        }
        if (isGenerated) {
            const size_t seed = seedOf(path);
            return serveVersion(req, res, answer, generated, type, [seed](uint64_t offset, size_t length) {
                std::string out;
                out.reserve(length);
                appendGenerated(out, seed, offset, length);
                return out;
            });
        }
        auto shared = std::make_shared<const std::string>(std::move(bytes));
        serveVersion(req, res, answer, shared->size(), type, [shared](uint64_t offset, size_t length) {
            return shared->substr(size_t(offset), length);
        });
    };
    sim.route("GET", s + R"(/(upload|client|files|scenes|plans|materials|meshes|avatar|frandle)/.+)", serveStored);
    sim.route("GET", std::string(kImages) + "/.+", serveStored);
    sim.route("GET", std::string(kImages2) + "/.+", serveStored);
}

void loadFileDemoData(PlatformSim &sim)
{
    // A few pictures and files for the run command; the catalogue's own
    // thumbnails and model files are stored by its demo data.
    putLazyFile(sim, std::string(kStatic) + "/files/demo/banner.png", [] { return makePng(320, 120, 0x14ACD5); });
    putLazyFile(sim, std::string(kStatic) + "/files/demo/avatar.png", [] { return makePng(64, 64, 0x88C0D0); });
    // Album covers of the demo albums.
    const uint32_t coverColours[] = {0xE3B778, 0x7FB3A7, 0xC98F8F, 0x8FA3C9};
    for (int i = 0; i < 4; ++i)
        putLazyFile(sim, std::string(kStatic) + "/files/demo/cover" + std::to_string(i + 1) + ".png",
                    [colour = coverColours[i]] { return makePng(200, 200, colour); });
    // The demo accounts' avatars: a light face on a coloured ground. Every
    // picture of the demo data is drawn when first asked for.
    const auto face = [](uint32_t ground) {
        return [ground](int x, int y) -> uint32_t {
            const int dx = x - 32, dy = y - 26;
            const int bx = x - 32, by = y - 70;
            if (dx * dx + dy * dy < 13 * 13 || bx * bx + by * by < 26 * 26)
                return 0xF4E4D4;
            return ground;
        };
    };
    putLazyFile(sim, std::string(kStatic) + "/avatar/1001.png", [face] { return makePicturePng(64, 64, face(0xE08A3C)); });
    putLazyFile(sim, std::string(kStatic) + "/avatar/1002.png", [face] { return makePicturePng(64, 64, face(0x5B8DD6)); });
    putGeneratedFile(sim, std::string(kStatic) + "/files/demo/package.bin", 4u << 20);
}

} // namespace sim
