#include "platform-sim/CollectionState.h"
#include "platform-sim/FileRoutes.h"
#include "platform-sim/SimRoles.h"

#include <string>

// The public albums of the album square: creators without an account here,
// a keyword and a tag with more than ten albums (two search pages), the hot
// tags and a QR picture per album.
namespace sim {

namespace {

// A QR-like picture of 25 x 25 modules, 4 pixels each: the three finder
// squares and modules that follow the seed.
std::string qrPicture(int seed)
{
    return makePicturePng(100, 100, [seed](int x, int y) -> uint32_t {
        const int mx = x / 4, my = y / 4;
        const auto finder = [](int fx, int fy) {
            if (fx < 0 || fy < 0 || fx > 6 || fy > 6)
                return -1;
            const bool ring = fx == 0 || fy == 0 || fx == 6 || fy == 6;
            const bool core = fx >= 2 && fx <= 4 && fy >= 2 && fy <= 4;
            return ring || core ? 1 : 0;
        };
        int dark = -1;
        for (const auto &corner : {std::make_pair(0, 0), std::make_pair(18, 0), std::make_pair(0, 18)}) {
            const int f = finder(mx - corner.first, my - corner.second);
            if (f >= 0)
                dark = f;
        }
        if (dark < 0) {
            const unsigned h = unsigned(mx * 73856093) ^ unsigned(my * 19349663) ^ unsigned(seed * 83492791);
            dark = (h >> 7) % 2;
        }
        return dark ? 0x222222u : 0xFFFFFFu;
    });
}

} // namespace

void loadAlbumSquareDemoData(PlatformSim &sim)
{
    const std::string folder = std::string(kStatic) + "/files/demo/";
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    CollectionState &state = sim.area<CollectionState>();
    state.creatorNames[1501] = "13812345678";
    state.creatorNames[1502] = "一位名字特别特别长的室内设计师朋友";
    state.creatorNames[1503] = "设计师小王";

    const char *const covers[] = {"cover1.png", "cover2.png,cover3.png", "cover3.png",
                                  "cover4.png,cover3.png,cover2.png,cover1.png", "cover2.png"};
    const char *const rooms[] = {"客厅", "卧室", "餐厅", "书房", "儿童房", "玄关",
                                 "阳台", "厨房", "卫浴", "衣帽间", "茶室", "影音室"};
    const int creators[] = {1501, 1502, 1503};
    int n = 0;
    for (const char *room : rooms) {
        SimAlbum album;
        album.id = state.nextAlbumId++;
        album.userId = creators[n % 3];
        album.title = std::string("北欧") + room;
        album.brief = std::string("北欧风格的") + room + "软装搭配，原木、棉麻与浅色调。";
        album.tags = {"北欧", n % 2 ? "现代" : "客厅"};
        album.top = true;
        album.cover = covers[n % 5];
        album.mediaUrl = folder;
        album.picNum = 1;
        album.qrcodePic = "qr/album" + std::to_string(album.id) + ".png";
        state.albums[album.id] = album;
        for (const std::string &tag : album.tags)
            state.tagId(tag);
        // Models of the library and of another user (not the demo user's:
        // those stay in no album), one or two an album.
        state.addEntry(album.id, 8001);
        if (n % 2)
            state.addEntry(album.id, 8009);
        ++n;
    }
    // The albums that were there before get their QR pictures too.
    for (auto &kv : state.albums) {
        if (kv.second.qrcodePic.empty() && !kv.second.mediaUrl.empty())
            kv.second.qrcodePic = "qr/album" + std::to_string(kv.first) + ".png";
    }
    for (const auto &kv : state.albums) {
        if (!kv.second.qrcodePic.empty())
            putLazyFile(sim, folder + kv.second.qrcodePic, [=] { return qrPicture(kv.first); });
    }
    state.hotTags.clear();
    for (const char *tag : {"现代", "北欧", "客厅", "卧室", "中式", "日式", "工业风"})
        state.hotTags.emplace_back(state.tagId(tag), tag);
}

} // namespace sim
