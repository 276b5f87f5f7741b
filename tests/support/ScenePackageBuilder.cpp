/*
 * Makes 7z scene packages by writing the entries into a temporary work folder and running the
 * 7-Zip program on them. Add(), Rename() and KeepSignature() only collect wishes; Build() packs,
 * then renames inside the archive, and writes kServedHead over the first bytes last, because 7-Zip
 * could not open the archive for renaming once its signature is gone. BuildLarge() takes the same
 * path for a single big file, generated block by block instead of held in memory.
 */
#include "support/ScenePackageBuilder.h"

#include "support/SevenZipRunner.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

const char ScenePackageBuilder::kServedHead[6] = {'V', 'O', 'Q', 'P', 'K', 'G'};

namespace {

const char kPackageExt[] = ".voqvr";

// Returns false so that a caller can report and leave in one statement; a null error pointer just
// drops the text.
bool Fail(std::string *error, const std::string &why)
{
    if (error)
        *error = why;
    return false;
}

bool WriteFile(const fs::path &path, const std::string &content)
{
    // A folder that cannot be made shows up as a failed open below, so its error code needs no
    // check.
    std::error_code ignored;
    fs::create_directories(path.parent_path(), ignored);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), std::streamsize(content.size()));
    return bool(out);
}

// A fresh folder beside target, removed again when it goes.
class WorkFolder
{
public:
    explicit WorkFolder(const fs::path &beside)
    {
        // mkdtemp() replaces the X's in the string's own buffer, so pattern then holds the real
        // folder name. On failure m_path stays empty, which the builders check before they write.
        std::string pattern = (beside.parent_path() / (beside.filename().string() + ".work-XXXXXX")).string();
        if (::mkdtemp(pattern.data()))
            m_path = pattern;
    }
    ~WorkFolder()
    {
        std::error_code ignored;
        if (!m_path.empty())
            fs::remove_all(m_path, ignored);
    }
    const fs::path &path() const { return m_path; }

private:
    fs::path m_path;
};

} // namespace

ScenePackageBuilder::ScenePackageBuilder(std::string passphrase) : m_passphrase(std::move(passphrase)) {}

std::string ScenePackageBuilder::PakNameOf(const std::string &packageName)
{
    // sizeof counts the closing zero too: 7 - 1 = 6 characters for ".voqvr".
    const size_t extLength = sizeof kPackageExt - 1;
    if (packageName.size() < extLength)
        return packageName + ".pak";
    // The ending is compared in lower case: "Hall.VOQVR" becomes "Hall.pak", while "Hall.zip"
    // keeps its ending and becomes "Hall.zip.pak".
    std::string tail = packageName.substr(packageName.size() - extLength);
    std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (tail != kPackageExt)
        return packageName + ".pak";
    return packageName.substr(0, packageName.size() - extLength) + ".pak";
}

std::string ScenePackageBuilder::GeneratedContent(const std::string &name, size_t size)
{
    std::string bytes(size, '\0');
    // The name is hashed into the starting value, so the same name and size give the same bytes in
    // every run.
    unsigned value = 2166136261u;
    for (char c : name)
        value = (value ^ static_cast<unsigned char>(c)) * 16777619u;
    for (size_t i = 0; i < size; ++i) {
        value = value * 1103515245u + 12345u;
        // The low bits of this kind of generator repeat after a few steps, so the byte is taken
        // from bit 16 upwards.
        bytes[i] = char(value >> 16);
    }
    return bytes;
}

ScenePackageBuilder ScenePackageBuilder::Scene(const std::string &packageName, const std::string &passphrase,
                                               const std::string &content)
{
    const std::string pak = PakNameOf(packageName);
    ScenePackageBuilder builder(passphrase);
    // Empty content means 64 KiB of generated bytes; a pak that is really empty has to go in
    // through Add().
    builder.Add(pak, content.empty() ? GeneratedContent(pak, 64 * 1024) : content);
    // The picture keeps the pak's full name: "Hall.voqvr" gives "thumbs/Hall.pak.png".
    builder.Add("thumbs/" + pak + ".png", GeneratedContent(pak + ".png", 512));
    return builder;
}

ScenePackageBuilder &ScenePackageBuilder::Add(const std::string &path, const std::string &content)
{
    m_entries.emplace_back(path, content);
    return *this;
}

ScenePackageBuilder &ScenePackageBuilder::Rename(const std::string &from, const std::string &to)
{
    m_renames.emplace_back(from, to);
    return *this;
}

ScenePackageBuilder &ScenePackageBuilder::KeepSignature()
{
    m_overwriteHead = false;
    return *this;
}

bool ScenePackageBuilder::Build(const std::string &path, std::string *error) const
{
    if (m_entries.empty())
        return Fail(error, "a package needs at least one file");
    // 7-Zip is run with the work folder, where a relative archive path would point to another
    // place.
    const fs::path archive = fs::absolute(path);
    std::error_code ec;
    fs::create_directories(archive.parent_path(), ec);
    fs::remove(archive, ec); // "a" would add to an archive already there
    WorkFolder work(archive);
    if (work.path().empty())
        return Fail(error, "cannot make a work folder beside " + archive.string());

    // Only first path parts are handed to 7-Zip, which packs folders with their contents:
    // "Hall.pak" and "thumbs/Hall.pak.png" give "Hall.pak" and "thumbs". The set keeps a folder
    // with several files from being named twice.
    std::set<std::string> topLevel;
    for (const auto &entry : m_entries) {
        const fs::path relative(entry.first);
        if (relative.empty() || relative.is_absolute())
            return Fail(error, "entry paths are relative: " + entry.first);
        if (!WriteFile(work.path() / relative, entry.second))
            return Fail(error, "cannot write " + entry.first);
        topLevel.insert(relative.begin()->string());
    }

    // The phrase goes to the program's input when it asks ("-p" alone), never
    // onto its command line.
    const std::string phrase = m_passphrase.empty() ? std::string() : m_passphrase + "\n";
    std::vector<std::string> pack{"a", "-t7z", "-y"};
    if (!phrase.empty())
        pack.push_back("-p");
    pack.push_back(archive.string());
    // Ends the switches, so an entry name that starts with "-" is still read as a name.
    pack.push_back("--");
    pack.insert(pack.end(), topLevel.begin(), topLevel.end());
    std::string output;
    if (SevenZipRunner::Run(pack, work.path().string(), &output, phrase) != 0)
        return Fail(error, "7zz a failed: " + output);

    if (!m_renames.empty()) {
        std::vector<std::string> rename{"rn", "-y"};
        if (!phrase.empty())
            rename.push_back("-p");
        rename.push_back(archive.string());
        rename.push_back("--");
        // The rn command takes its names in pairs, the old one and then the new one.
        for (const auto &pair : m_renames) {
            rename.push_back(pair.first);
            rename.push_back(pair.second);
        }
        if (SevenZipRunner::Run(rename, work.path().string(), &output, phrase) != 0)
            return Fail(error, "7zz rn failed: " + output);
    }

    if (m_overwriteHead) {
        // Opening for reading as well keeps the archive's bytes; with out alone the file would be
        // emptied.
        std::fstream file(archive, std::ios::binary | std::ios::in | std::ios::out);
        file.seekp(0);
        file.write(kServedHead, sizeof kServedHead);
        if (!file)
            return Fail(error, "cannot overwrite the head of " + archive.string());
    }
    return true;
}

bool ScenePackageBuilder::BuildLarge(const std::string &path, unsigned long long pakBytes,
                                     const std::string &passphrase, std::string *error)
{
    const fs::path archive = fs::absolute(path);
    std::error_code ec;
    fs::create_directories(archive.parent_path(), ec);
    fs::remove(archive, ec);
    WorkFolder work(archive);
    if (work.path().empty())
        return Fail(error, "cannot make a work folder beside " + archive.string());
    const std::string pak = PakNameOf(archive.filename().string());
    {
        // The stream lives in this inner block so that the file is closed, and its buffer written,
        // before 7-Zip reads it.
        std::ofstream out(work.path() / pak, std::ios::binary | std::ios::trunc);
        std::vector<unsigned long long> block(512 * 1024);
        // Must not be zero: the shifts and xors below would then give zeros for ever.
        unsigned long long state = 0x9E3779B97F4A7C15ull;
        for (unsigned long long written = 0; written < pakBytes && out;) {
            for (unsigned long long &word : block) {
                state ^= state << 13;
                state ^= state >> 7;
                state ^= state << 17;
                word = state;
            }
            // A block is 4 MiB and the last one is cut to fit: 5,000,000 bytes are written as
            // 4,194,304 and then 805,696.
            const auto n = std::min<unsigned long long>(block.size() * sizeof block[0], pakBytes - written);
            out.write(reinterpret_cast<const char *>(block.data()), std::streamsize(n));
            written += n;
        }
        if (!out)
            return Fail(error, "cannot write " + pak);
    }
    // -mx0 stores without compressing, so the archive stays about as large as pakBytes.
    std::vector<std::string> pack{"a", "-t7z", "-mx0", "-y"};
    const std::string phrase = passphrase.empty() ? std::string() : passphrase + "\n";
    if (!phrase.empty())
        pack.push_back("-p");
    pack.insert(pack.end(), {archive.string(), "--", pak});
    std::string output;
    if (SevenZipRunner::Run(pack, work.path().string(), &output, phrase) != 0)
        return Fail(error, "7zz a failed: " + output);
    std::fstream file(archive, std::ios::binary | std::ios::in | std::ios::out);
    file.write(kServedHead, sizeof kServedHead);
    return file ? true : Fail(error, "cannot overwrite the head of " + archive.string());
}

bool ScenePackageBuilder::WritePak(const std::string &path, const std::string &content, std::string *error)
{
    const fs::path file(path);
    // The generated bytes depend on the file name alone, so equal names in different folders get
    // equal content.
    if (!WriteFile(file, content.empty() ? GeneratedContent(file.filename().string(), 16 * 1024) : content))
        return Fail(error, "cannot write " + path);
    return true;
}
