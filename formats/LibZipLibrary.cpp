#include "formats/LibZipLibrary.h"

#include "formats/FormatsWarn.h"
#include "platform/archives/ArchiveEntryGuard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTextCodec>
#include <QVector>

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Extended timestamp extra field: flags byte, then the times it announces,
// each a little-endian 32-bit count of seconds since 1970.
constexpr zip_uint16_t kExtendedTimestampId = 0x5455;
constexpr zip_uint64_t kMaxLinkTargetBytes = 4096;

QByteArray PathBytes(const QString &path)
{
    return QFile::encodeName(path);
}

// ---------------------------------------------------------------- packing

class ZipWriter
{
public:
    ZipWriter(zip_t *archive, const QString &skipCanonical) : m_zip(archive), m_skip(skipCanonical) {}

    bool AddFolderEntry(const QString &name, const QFileInfo &info);
    bool AddFileEntry(const QString &name, const QFileInfo &info);
    bool AddLinkEntry(const QString &name, const QFileInfo &info);
    bool AddTree(const QString &folder, const QString &prefix);
    QString Error() const { return QString::fromUtf8(zip_strerror(m_zip)); }

private:
    bool SetAttributes(zip_int64_t index, const QFileInfo &info, mode_t type);
    // Adds the source under name; frees it when refused. Index, or -1.
    zip_int64_t AddSource(const QString &name, zip_source_t *source);

    zip_t *m_zip;
    QString m_skip;
};

bool ZipWriter::SetAttributes(zip_int64_t index, const QFileInfo &info, mode_t type)
{
    struct stat st;
    if (::lstat(PathBytes(info.absoluteFilePath()).constData(), &st) != 0)
        return false;
    const zip_uint32_t mode = type | (st.st_mode & 07777);
    if (zip_file_set_external_attributes(m_zip, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                         mode << 16) != 0)
        return false;
    if (zip_file_set_mtime(m_zip, static_cast<zip_uint64_t>(index), st.st_mtime, 0) != 0)
        return false;
    const quint32 seconds = static_cast<quint32>(st.st_mtime);
    const zip_uint8_t field[5] = {1, static_cast<zip_uint8_t>(seconds), static_cast<zip_uint8_t>(seconds >> 8),
                                  static_cast<zip_uint8_t>(seconds >> 16), static_cast<zip_uint8_t>(seconds >> 24)};
    return zip_file_extra_field_set(m_zip, static_cast<zip_uint64_t>(index), kExtendedTimestampId,
                                    ZIP_EXTRA_FIELD_NEW, field, sizeof field,
                                    ZIP_FL_LOCAL | ZIP_FL_CENTRAL) == 0;
}

bool ZipWriter::AddFolderEntry(const QString &name, const QFileInfo &info)
{
    const zip_int64_t index = zip_dir_add(m_zip, name.toUtf8().constData(), ZIP_FL_ENC_UTF_8);
    return index >= 0 && SetAttributes(index, info, S_IFDIR);
}

zip_int64_t ZipWriter::AddSource(const QString &name, zip_source_t *source)
{
    const zip_int64_t index = zip_file_add(m_zip, name.toUtf8().constData(), source,
                                           ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0)
        zip_source_free(source);
    return index;
}

bool ZipWriter::AddFileEntry(const QString &name, const QFileInfo &info)
{
    zip_source_t *source = zip_source_file_create(PathBytes(info.absoluteFilePath()).constData(), 0, -1, nullptr);
    if (!source)
        return false;
    const zip_int64_t index = AddSource(name, source);
    if (index < 0)
        return false;
    return SetAttributes(index, info, S_IFREG);
}

bool ZipWriter::AddLinkEntry(const QString &name, const QFileInfo &info)
{
    char target[PATH_MAX];
    const ssize_t length = ::readlink(PathBytes(info.absoluteFilePath()).constData(), target, sizeof target);
    if (length <= 0 || static_cast<size_t>(length) >= sizeof target)
        return false;
    void *copy = std::malloc(static_cast<size_t>(length));
    if (!copy)
        return false;
    std::memcpy(copy, target, static_cast<size_t>(length));
    zip_source_t *source = zip_source_buffer(m_zip, copy, static_cast<zip_uint64_t>(length), 1);
    if (!source) {
        std::free(copy);
        return false;
    }
    const zip_int64_t index = AddSource(name, source);
    if (index < 0)
        return false;
    // Link targets are a few bytes; storing them keeps other tools' readers simple.
    zip_set_file_compression(m_zip, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    return SetAttributes(index, info, S_IFLNK);
}

bool ZipWriter::AddTree(const QString &folder, const QString &prefix)
{
    // Dot-files are ordinary files here; links are stored as links, never entered.
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        const QString name = prefix + entry.fileName();
        bool ok = true;
        if (entry.isSymLink())
            ok = AddLinkEntry(name, entry);
        else if (entry.isDir())
            ok = AddFolderEntry(name + QLatin1Char('/'), entry) && AddTree(entry.absoluteFilePath(), name + QLatin1Char('/'));
        else if (entry.isFile()) {
            if (!m_skip.isEmpty() && entry.canonicalFilePath() == m_skip)
                continue; // the archive being written inside the packed folder
            ok = AddFileEntry(name, entry);
        } else
            continue; // sockets, pipes and devices have no place in an archive
        if (!ok) {
            FormatsWarn::Line(QStringLiteral("LibZipLibrary::ZipCompress cannot add %1: %2").arg(name, Error()));
            return false;
        }
    }
    return true;
}

// -------------------------------------------------------------- unpacking

enum class EntryKind { File, Folder, Link };

struct EntryPlan
{
    zip_uint64_t index = 0;
    QString path; // normalised, relative to the target folder
    EntryKind kind = EntryKind::File;
    bool hasMode = false;
    mode_t mode = 0;
    bool hasTime = false;
    time_t mtime = 0;
    QByteArray linkTarget;
    zip_uint64_t size = 0;
};

QString DecodeEntryName(const char *raw)
{
    const QByteArray bytes(raw);
    QTextCodec::ConverterState state;
    const QString utf8 = QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    if (state.invalidChars == 0)
        return utf8;
    // Older packers wrote names in the Chinese 8-bit code page.
    static QTextCodec *const gbk = [] {
        QTextCodec *codec = QTextCodec::codecForName("GBK");
        return codec ? codec : QTextCodec::codecForLocale();
    }();
    return gbk->toUnicode(bytes);
}

class ZipReader
{
public:
    explicit ZipReader(zip_t *archive) : m_zip(archive), m_umask(ArchiveEntryGuard::UserUmask()) {}

    // Reads and checks every entry; false refuses the whole archive.
    bool Plan(QString *why);
    // Writes the planned entries below root (an existing folder).
    bool Write(const QString &root, QString *why);

private:
    bool ReadEntry(zip_uint64_t index, EntryPlan *plan, QString *why);
    bool ReadLinkTarget(EntryPlan *plan, QString *why);
    bool EnsureFolder(const QString &root, const QString &relPath, QString *why);
    bool WriteFile(const QString &root, const EntryPlan &plan, QString *why);
    bool WriteLink(const QString &root, const EntryPlan &plan, QString *why);
    static void SetTimes(const QString &path, const EntryPlan &plan);

    zip_t *m_zip;
    QVector<EntryPlan> m_entries;
    const unsigned m_umask;
    // Folders below root this unpack made (relative paths), and every level
    // known to be a folder already: modes and times are set only on the first,
    // a folder that was there before stays as it was.
    QSet<QString> m_madeFolders;
    QSet<QString> m_knownFolders;
};

bool ZipReader::ReadEntry(zip_uint64_t index, EntryPlan *plan, QString *why)
{
    const char *raw = zip_get_name(m_zip, index, ZIP_FL_ENC_RAW);
    if (!raw) {
        *why = QStringLiteral("entry %1 has no name").arg(index);
        return false;
    }
    const QString name = DecodeEntryName(raw);
    plan->index = index;
    plan->path = ArchiveEntryGuard::NormalisedEntryPath(name);
    if (plan->path.isEmpty()) {
        *why = QStringLiteral("entry name \"%1\" leads outside the target folder").arg(name);
        return false;
    }

    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(m_zip, index, 0, &st) != 0) {
        *why = QStringLiteral("entry \"%1\" cannot be read").arg(name);
        return false;
    }
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
        *why = QStringLiteral("entry \"%1\" is encrypted").arg(name);
        return false;
    }
    plan->size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
    if (st.valid & ZIP_STAT_MTIME) {
        plan->hasTime = true;
        plan->mtime = st.mtime;
    }

    const bool endsAsFolder = name.endsWith(QLatin1Char('/')) || name.endsWith(QLatin1Char('\\'));
    plan->kind = endsAsFolder ? EntryKind::Folder : EntryKind::File;
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(m_zip, index, 0, &opsys, &attributes) == 0 && opsys == ZIP_OPSYS_UNIX
        && (attributes >> 16) != 0) {
        const mode_t mode = static_cast<mode_t>(attributes >> 16);
        plan->hasMode = true;
        plan->mode = mode & 07777;
        if (S_ISLNK(mode))
            plan->kind = EntryKind::Link;
        else if (S_ISDIR(mode))
            plan->kind = EntryKind::Folder;
    }

    zip_uint16_t length = 0;
    const zip_uint8_t *field = zip_file_extra_field_get_by_id(m_zip, index, kExtendedTimestampId, 0, &length,
                                                              ZIP_FL_CENTRAL);
    if (!field)
        field = zip_file_extra_field_get_by_id(m_zip, index, kExtendedTimestampId, 0, &length, ZIP_FL_LOCAL);
    if (field && length >= 5 && (field[0] & 1)) {
        const qint32 seconds = static_cast<qint32>(quint32(field[1]) | quint32(field[2]) << 8
                                                   | quint32(field[3]) << 16 | quint32(field[4]) << 24);
        plan->hasTime = true;
        plan->mtime = seconds;
    }

    if (plan->kind == EntryKind::Link)
        return ReadLinkTarget(plan, why);
    return true;
}

bool ZipReader::ReadLinkTarget(EntryPlan *plan, QString *why)
{
    if (plan->size == 0 || plan->size > kMaxLinkTargetBytes) {
        *why = QStringLiteral("link \"%1\" has no usable target").arg(plan->path);
        return false;
    }
    zip_file_t *file = zip_fopen_index(m_zip, plan->index, 0);
    if (!file) {
        *why = QStringLiteral("link \"%1\" cannot be read").arg(plan->path);
        return false;
    }
    QByteArray target(static_cast<int>(plan->size), '\0');
    const zip_int64_t got = zip_fread(file, target.data(), plan->size);
    zip_fclose(file);
    if (got != static_cast<zip_int64_t>(plan->size) || target.contains('\0')) {
        *why = QStringLiteral("link \"%1\" cannot be read").arg(plan->path);
        return false;
    }
    // The target is judged as text but written as these bytes: they must be
    // the bytes of that text.
    if (QFile::encodeName(QFile::decodeName(target)) != target) {
        *why = QStringLiteral("link \"%1\" has a target that is no file name here").arg(plan->path);
        return false;
    }
    plan->linkTarget = target;
    return true;
}

bool ZipReader::Plan(QString *why)
{
    const zip_int64_t count = zip_get_num_entries(m_zip, 0);
    if (count < 0) {
        *why = QStringLiteral("the archive lists no entries");
        return false;
    }
    QHash<QString, QString> links;
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
        EntryPlan plan;
        if (!ReadEntry(i, &plan, why))
            return false;
        if (plan.kind == EntryKind::Link)
            links.insert(plan.path, QFile::decodeName(plan.linkTarget));
        m_entries.push_back(plan);
    }

    const QSet<QString> linkPaths(links.keyBegin(), links.keyEnd());
    for (const EntryPlan &plan : qAsConst(m_entries)) {
        const bool isLink = plan.kind == EntryKind::Link;
        const int slash = plan.path.lastIndexOf(QLatin1Char('/'));
        const QString folder = slash > 0 ? plan.path.left(slash) : QString();
        if (isLink ? (!folder.isEmpty() && ArchiveEntryGuard::PassesThroughLink(folder, linkPaths))
                   : ArchiveEntryGuard::PassesThroughLink(plan.path, linkPaths)) {
            *why = QStringLiteral("entry \"%1\" would be written through a link").arg(plan.path);
            return false;
        }
        if (isLink && !ArchiveEntryGuard::LinkStaysInside(plan.path, links.value(plan.path), links)) {
            *why = QStringLiteral("link \"%1\" points outside the target folder").arg(plan.path);
            return false;
        }
    }
    return true;
}

bool ZipReader::EnsureFolder(const QString &root, const QString &relPath, QString *why)
{
    if (relPath.isEmpty() || m_knownFolders.contains(relPath))
        return true;
    if (!ArchiveEntryGuard::ExistingPathStaysInside(root, relPath)) {
        *why = QStringLiteral("folder \"%1\" leads outside the target folder on disk").arg(relPath);
        return false;
    }
    // Level by level, so the unpack knows which folders it made: those start
    // private and get their ordinary modes once everything is written.
    QString level;
    for (const QString &part : relPath.split(QLatin1Char('/'))) {
        level = level.isEmpty() ? part : level + QLatin1Char('/') + part;
        if (m_knownFolders.contains(level))
            continue;
        const QByteArray path = PathBytes(root + QLatin1Char('/') + level);
        struct stat st;
        if (::mkdir(path.constData(), S_IRWXU) == 0) {
            m_madeFolders.insert(level);
        } else if (errno != EEXIST || ::stat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            *why = QStringLiteral("folder \"%1\" cannot be created").arg(relPath);
            return false;
        }
        m_knownFolders.insert(level);
    }
    return true;
}

static QString ParentOf(const QString &relPath)
{
    const int slash = relPath.lastIndexOf(QLatin1Char('/'));
    return slash > 0 ? relPath.left(slash) : QString();
}

// Clears the way for a new file or link: an old link or file there goes (never
// what it points at); a folder in the way fails.
static bool ClearPlace(const QByteArray &path)
{
    struct stat st;
    if (::lstat(path.constData(), &st) != 0)
        return errno == ENOENT;
    if (S_ISDIR(st.st_mode))
        return false;
    return ::unlink(path.constData()) == 0;
}

void ZipReader::SetTimes(const QString &path, const EntryPlan &plan)
{
    if (!plan.hasTime)
        return;
    struct timespec times[2];
    times[0].tv_sec = plan.mtime;
    times[0].tv_nsec = 0;
    times[1] = times[0];
    ::utimensat(AT_FDCWD, PathBytes(path).constData(), times, AT_SYMLINK_NOFOLLOW);
}

bool ZipReader::WriteFile(const QString &root, const EntryPlan &plan, QString *why)
{
    if (!EnsureFolder(root, ParentOf(plan.path), why))
        return false;
    const QString path = root + QLatin1Char('/') + plan.path;
    const QByteArray bytes = PathBytes(path);
    if (!ClearPlace(bytes)) {
        *why = QStringLiteral("\"%1\" cannot be replaced").arg(plan.path);
        return false;
    }
    zip_file_t *in = zip_fopen_index(m_zip, plan.index, 0);
    if (!in) {
        *why = QStringLiteral("entry \"%1\" cannot be read: %2").arg(plan.path, QString::fromUtf8(zip_strerror(m_zip)));
        return false;
    }
    const int fd = ::open(bytes.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        zip_fclose(in);
        *why = QStringLiteral("\"%1\" cannot be created: %2").arg(plan.path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    bool ok = true;
    zip_uint64_t total = 0;
    char buffer[65536];
    for (;;) {
        const zip_int64_t got = zip_fread(in, buffer, sizeof buffer);
        if (got < 0) {
            ok = false;
            *why = QStringLiteral("entry \"%1\" is damaged: %2").arg(plan.path, QString::fromUtf8(zip_file_strerror(in)));
            break;
        }
        if (got == 0)
            break;
        const char *cursor = buffer;
        zip_int64_t left = got;
        while (left > 0) {
            const ssize_t written = ::write(fd, cursor, static_cast<size_t>(left));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0) {
                ok = false;
                *why = QStringLiteral("\"%1\" cannot be written: %2").arg(plan.path, QString::fromLocal8Bit(std::strerror(errno)));
                break;
            }
            cursor += written;
            left -= written;
        }
        if (!ok)
            break;
        total += static_cast<zip_uint64_t>(got);
    }
    zip_fclose(in);
    if (ok && total != plan.size) {
        ok = false;
        *why = QStringLiteral("entry \"%1\" is shorter than announced").arg(plan.path);
    }
    // Never the archive's set-id, sticky or world-writable bits, and a file
    // without a stored mode gets the same ordinary one.
    if (ok)
        ::fchmod(fd, ArchiveEntryGuard::OrdinaryMode(plan.hasMode ? plan.mode : 0666, false, m_umask));
    if (::close(fd) != 0 && ok) {
        ok = false;
        *why = QStringLiteral("\"%1\" cannot be written").arg(plan.path);
    }
    if (ok)
        SetTimes(path, plan);
    return ok;
}

bool ZipReader::WriteLink(const QString &root, const EntryPlan &plan, QString *why)
{
    if (!EnsureFolder(root, ParentOf(plan.path), why))
        return false;
    const QByteArray bytes = PathBytes(root + QLatin1Char('/') + plan.path);
    if (!ClearPlace(bytes) || ::symlink(plan.linkTarget.constData(), bytes.constData()) != 0) {
        *why = QStringLiteral("link \"%1\" cannot be created").arg(plan.path);
        return false;
    }
    SetTimes(root + QLatin1Char('/') + plan.path, plan);
    return true;
}

bool ZipReader::Write(const QString &root, QString *why)
{
    QVector<const EntryPlan *> folders;
    for (const EntryPlan &plan : qAsConst(m_entries)) {
        if (plan.kind == EntryKind::Folder) {
            if (!EnsureFolder(root, plan.path, why))
                return false;
            folders.push_back(&plan);
        } else if (plan.kind == EntryKind::File) {
            if (!WriteFile(root, plan, why))
                return false;
        }
    }
    // Links last: no file of this archive is ever written through one.
    for (const EntryPlan &plan : qAsConst(m_entries)) {
        if (plan.kind == EntryKind::Link && !WriteLink(root, plan, why))
            return false;
    }
    // Folder modes and times last, deepest first, so writing into them is
    // done; only on folders this unpack made.
    QHash<QString, const EntryPlan *> folderEntries;
    for (const EntryPlan *plan : qAsConst(folders))
        folderEntries.insert(plan->path, plan);
    QStringList made(m_madeFolders.begin(), m_madeFolders.end());
    std::sort(made.begin(), made.end(),
              [](const QString &a, const QString &b) { return a.count('/') > b.count('/'); });
    for (const QString &relPath : qAsConst(made)) {
        const QString path = root + QLatin1Char('/') + relPath;
        const EntryPlan *plan = folderEntries.value(relPath);
        const unsigned stored = plan && plan->hasMode ? plan->mode : 0777;
        ::chmod(PathBytes(path).constData(), ArchiveEntryGuard::OrdinaryMode(stored, true, m_umask));
        if (plan)
            SetTimes(path, *plan);
    }
    return true;
}

} // namespace

int LibZipLibrary::ZipCompress(const QString &source, const QString &archivePath, bool withRootFolder)
{
    const QFileInfo sourceInfo(source);
    if (source.isEmpty() || archivePath.isEmpty() || !sourceInfo.exists()) {
        FormatsWarn::Line(QStringLiteral("LibZipLibrary::ZipCompress source missing: %1").arg(source));
        return 0;
    }
    int error = 0;
    zip_t *archive = zip_open(PathBytes(archivePath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) {
        FormatsWarn::Line(QStringLiteral("LibZipLibrary::ZipCompress cannot create %1 (libzip error %2)").arg(archivePath).arg(error));
        return 0;
    }

    ZipWriter writer(archive, QFileInfo(archivePath).canonicalFilePath());
    bool ok = false;
    if (sourceInfo.isDir() && !sourceInfo.isSymLink()) {
        QString prefix;
        ok = true;
        if (withRootFolder) {
            prefix = sourceInfo.fileName() + QLatin1Char('/');
            ok = writer.AddFolderEntry(prefix, sourceInfo);
        }
        ok = ok && writer.AddTree(sourceInfo.absoluteFilePath(), prefix);
    } else if (sourceInfo.isSymLink()) {
        ok = writer.AddLinkEntry(sourceInfo.fileName(), sourceInfo);
    } else {
        ok = writer.AddFileEntry(sourceInfo.fileName(), sourceInfo);
    }

    if (!ok) {
        zip_discard(archive);
        QFile::remove(archivePath);
        return 0;
    }
    if (zip_close(archive) != 0) {
        FormatsWarn::Line(QStringLiteral("LibZipLibrary::ZipCompress cannot write %1: %2")
                    .arg(archivePath, QString::fromUtf8(zip_strerror(archive))));
        zip_discard(archive);
        QFile::remove(archivePath);
        return 0;
    }
    return 1;
}

// The target folder, made when missing: its last level then gets the
// ordinary mode of a folder (the levels above it are rarely missing).
static bool MakeTarget(const QString &targetDir)
{
    if (QFileInfo(targetDir).isDir())
        return true;
    if (!QDir().mkpath(targetDir))
        return false;
    ::chmod(PathBytes(targetDir).constData(),
            ArchiveEntryGuard::OrdinaryMode(0777, true, ArchiveEntryGuard::UserUmask()));
    return true;
}

int LibZipLibrary::ZipExtract(const QString &archivePath, const QString &targetDir, QString *whyNot)
{
    QString why;
    const int result = Extract(archivePath, targetDir, &why);
    if (whyNot)
        *whyNot = why;
    return result;
}

int LibZipLibrary::Extract(const QString &archivePath, const QString &targetDir, QString *why)
{
    if (archivePath.isEmpty() || targetDir.isEmpty()) {
        *why = QStringLiteral("no archive or no folder was named");
        return 0;
    }
    int error = 0;
    zip_t *archive = zip_open(PathBytes(archivePath).constData(), ZIP_RDONLY, &error);
    if (!archive) {
        zip_error_t zipError;
        zip_error_init_with_code(&zipError, error);
        *why = QStringLiteral("the file is no zip archive that can be read (%1)").arg(QString::fromUtf8(zip_error_strerror(&zipError)));
        zip_error_fini(&zipError);
        FormatsWarn::Line(QStringLiteral("LibZipLibrary::ZipExtract cannot open %1 (libzip error %2)").arg(archivePath).arg(error));
        return 0;
    }

    ZipReader reader(archive);
    bool ok = reader.Plan(why);
    if (!ok) {
        FormatsWarn::Line(QStringLiteral("LibZipLibrary::ZipExtract refused %1: %2").arg(archivePath, *why));
    } else if (!MakeTarget(targetDir)) {
        ok = false;
        *why = QStringLiteral("the folder %1 cannot be created").arg(targetDir);
        FormatsWarn::Line(QStringLiteral("LibZipLibrary::ZipExtract cannot create %1").arg(targetDir));
    } else {
        const QString root = QFileInfo(targetDir).canonicalFilePath();
        ok = reader.Write(root, why);
        if (!ok)
            FormatsWarn::Line(QStringLiteral("LibZipLibrary::ZipExtract failed on %1: %2").arg(archivePath, *why));
    }
    zip_discard(archive); // opened read-only: nothing to write back
    if (ok)
        why->clear();
    return ok ? 1 : 0;
}
