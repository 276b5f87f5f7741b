#pragma once

// A list request our run sent, as the stand-in recorded it, sent again by
// curl for the reference: the same address, body and headers (but those curl
// sets itself or that belong to one connection).

#include "platform-sim/PlatformSim.h"

#include <QFile>
#include <QString>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

namespace bench {

struct ListRequest
{
    std::string url;
    std::string body;
    std::vector<std::string> headers;  // "Name: value"
};

// The last request to path whose form field currentPage is page (and, with
// pageSize above 0, whose pageSize is that: the login window asks the same
// list for a page of its own); false when there is none.
inline bool LastListRequest(const sim::PlatformSim &server, const std::string &path, int page, ListRequest *list,
                            int pageSize = 0)
{
    const std::vector<sim::RecordedRequest> lists = server.requestsTo(path);
    auto last = std::find_if(lists.rbegin(), lists.rend(), [page, pageSize](const sim::RecordedRequest &r) {
        return r.param("currentPage") == std::to_string(page)
               && (pageSize <= 0 || r.param("pageSize") == std::to_string(pageSize));
    });
    if (last == lists.rend())
        return false;
    list->url = server.origin() + last->target;
    list->body = last->body;
    list->headers.clear();
    for (const auto &header : last->headers) {
        std::string name = header.first;
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        // What curl sets itself, or what belongs to that one connection.
        if (name == "host" || name == "content-length" || name == "connection" || name == "accept-encoding"
            || name == "remote_addr" || name == "remote_port" || name == "local_addr" || name == "local_port")
            continue;
        list->headers.push_back(header.first + ": " + header.second);
    }
    return true;
}

// curl's arguments (without the program's name) that post the request, its
// body written to bodyFile first; the answer goes to standard output. Empty
// when the body cannot be written.
inline std::vector<std::string> CurlListArgs(const ListRequest &list, const QString &bodyFile)
{
    QFile body(bodyFile);
    if (!body.open(QIODevice::WriteOnly)
        || body.write(list.body.data(), qint64(list.body.size())) != qint64(list.body.size()))
        return {};
    std::vector<std::string> args{"-s", "-f", "--data-binary", "@" + bodyFile.toStdString()};
    for (const std::string &header : list.headers)
        args.insert(args.end(), {"-H", header});
    args.push_back(list.url);
    return args;
}

} // namespace bench
