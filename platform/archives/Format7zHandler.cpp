#include "platform/archives/Format7zHandler.h"

#include "app/FileLogger.h"
#include "app/OffThreadJob.h"
#include "platform/ConsoleProcess.h"
#include "platform/ProcessStarter.h"
#include "platform/archives/ArchiveEntryGuard.h"
#include "platform/archives/SevenZipProgram.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMetaObject>
#include <QProcessEnvironment>
#include <QSet>
#include <QTextCodec>
#include <QTextDecoder>

#include <memory>
#include <sys/stat.h>

namespace {

const char kSuccessText[] = "Everything is Ok";

// One entry of the program's technical listing ("l -slt").
struct ListedEntry
{
    QString path;
    bool isLink = false;
    int mode = -1; // permission bits of the listed mode word ("-rwsrwxrwx"), -1 when none
    QString symbolicLink; // target, when the format names it
    QString hardLink;
};

// "Key = Value": a key of letters and blanks starting with a letter, then
// " = " at the line's first "=". False for any other line.
bool SplitField(const QStringRef &line, QStringRef *key, QStringRef *value)
{
    const int equals = line.indexOf(QLatin1Char('='));
    if (equals < 2 || line.at(equals - 1) != QLatin1Char(' ') || equals + 1 >= line.size()
        || line.at(equals + 1) != QLatin1Char(' '))
        return false;
    const QStringRef name = line.left(equals - 1);
    for (int i = 0; i < name.size(); ++i) {
        const ushort c = name.at(i).unicode();
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!letter && (i == 0 || c != ' '))
            return false;
    }
    *key = name;
    *value = line.mid(equals + 2);
    return true;
}

// Whether the attributes name a link: a mode word "l" + [r-] + [w-] + [xsStT-]
// at the start or after white space ("A_ lrwxrwxrwx").
bool AttributesNameALink(const QStringRef &value)
{
    static const QString kInWord[] = {QStringLiteral("r-"), QStringLiteral("w-"), QStringLiteral("xsStT-")};
    for (int i = 0; i + 3 < value.size(); ++i) {
        if (value.at(i) != QLatin1Char('l'))
            continue;
        const ushort before = i > 0 ? value.at(i - 1).unicode() : ' ';
        if (before != ' ' && (before < '\t' || before > '\r'))
            continue;
        if (kInWord[0].contains(value.at(i + 1)) && kInWord[1].contains(value.at(i + 2))
            && kInWord[2].contains(value.at(i + 3)))
            return true;
    }
    return false;
}

// The permission bits of a mode word ("-rwsr-xr-x", "drwxrwxrwt") standing
// at the start or after white space; -1 when there is none.
int ModeWordBits(const QStringRef &value)
{
    static const char kBits[9] = {'r', 'w', 'x', 'r', 'w', 'x', 'r', 'w', 'x'};
    for (int i = 0; i + 10 <= value.size(); ++i) {
        const ushort before = i > 0 ? value.at(i - 1).unicode() : ' ';
        if (before != ' ' && (before < '\t' || before > '\r'))
            continue;
        if (!QStringLiteral("-dlbcps").contains(value.at(i)))
            continue;
        if (i + 10 < value.size() && !value.at(i + 10).isSpace())
            continue;
        int mode = 0;
        bool word = true;
        for (int k = 0; k < 9 && word; ++k) {
            const QChar c = value.at(i + 1 + k);
            const int bit = 0400 >> k;
            if (c == QLatin1Char(kBits[k]))
                mode |= bit;
            else if (k % 3 == 2 && QStringLiteral("sStT").contains(c)) {
                const bool upper = c.isUpper();
                const bool sticky = c == QLatin1Char('t') || c == QLatin1Char('T');
                if (sticky != (k == 8))
                    word = false;
                mode |= (k == 2 ? 04000 : k == 5 ? 02000 : 01000) | (upper ? 0 : bit);
            } else if (c != QLatin1Char('-'))
                word = false;
        }
        if (word)
            return mode;
    }
    return -1;
}

// Splits the technical listing into entries. Everything after the line of
// dashes is "Key = Value" lines in blocks; any other line (a name holding a
// line break) makes the listing unreadable, and the archive is refused.
// Scanned by hand: a package may list tens of thousands of entries.
bool ParseListing(const QString &listing, QVector<ListedEntry> *entries, QString *why)
{
    const QVector<QStringRef> lines = listing.splitRef(QLatin1Char('\n'));
    int i = 0;
    while (i < lines.size() && lines.at(i).trimmed() != QLatin1String("----------"))
        ++i;
    if (i == lines.size()) {
        *why = QStringLiteral("the listing has no entry part");
        return false;
    }
    ListedEntry *current = nullptr;
    for (++i; i < lines.size(); ++i) {
        QStringRef line = lines.at(i);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty()) {
            current = nullptr;
            continue;
        }
        QStringRef key, value;
        if (!SplitField(line, &key, &value)) {
            *why = QStringLiteral("the listing has a line that is no entry field");
            return false;
        }
        if (key == QLatin1String("Path")) {
            entries->push_back(ListedEntry());
            current = &entries->last();
            current->path = value.toString();
            continue;
        }
        if (!current) {
            *why = QStringLiteral("the listing has a field outside an entry");
            return false;
        }
        if (key == QLatin1String("Attributes")) {
            current->mode = ModeWordBits(value);
            if (AttributesNameALink(value))
                current->isLink = true;
        } else if (key == QLatin1String("Symbolic Link") && !value.isEmpty()) {
            current->symbolicLink = value.toString();
            current->isLink = true;
        } else if (key == QLatin1String("Hard Link") && !value.isEmpty())
            current->hardLink = value.toString();
    }
    return true;
}

QString ParentOf(const QString &path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    return slash > 0 ? path.left(slash) : QString();
}

} // namespace

// Checks a listing against the target folder; fills the link entries the
// program will make, to be checked on disk once it has ended.
static bool CheckListedEntries(const QVector<ListedEntry> &entries, const QString &targetDir, unsigned umask,
                               QStringList *linkPaths, QStringList *untidyPaths, QString *why)
{
    QHash<QString, QString> knownTargets;
    QSet<QString> links;
    QVector<QString> normalised;
    for (const ListedEntry &entry : entries) {
        const QString path = ArchiveEntryGuard::NormalisedEntryPath(entry.path);
        if (path.isEmpty()) {
            *why = QStringLiteral("entry \"%1\" leads outside the target folder").arg(entry.path);
            return false;
        }
        if (!entry.hardLink.isEmpty() && ArchiveEntryGuard::NormalisedEntryPath(entry.hardLink).isEmpty()) {
            *why = QStringLiteral("hard link \"%1\" leads outside the target folder").arg(entry.path);
            return false;
        }
        if (entry.isLink) {
            links.insert(path);
            if (!entry.symbolicLink.isEmpty())
                knownTargets.insert(path, entry.symbolicLink);
        }
        normalised.push_back(path);
    }

    const bool targetExists = QFileInfo(targetDir).isDir();
    ArchiveEntryGuard::KnownLevels onDisk;
    for (int i = 0; i < entries.size(); ++i) {
        const QString &path = normalised.at(i);
        const bool isLink = entries.at(i).isLink;
        const QString through = isLink ? ParentOf(path) : path;
        if (!through.isEmpty() && ArchiveEntryGuard::PassesThroughLink(through, links)) {
            *why = QStringLiteral("entry \"%1\" would be written through a link").arg(path);
            return false;
        }
        if (isLink && knownTargets.contains(path)) {
            // Links whose target the listing names are judged now; others (7z
            // keeps the target as data) are judged on disk afterwards.
            if (!ArchiveEntryGuard::LinkStaysInside(path, knownTargets.value(path), knownTargets)) {
                *why = QStringLiteral("link \"%1\" points outside the target folder").arg(path);
                return false;
            }
        }
        if (targetExists && !ArchiveEntryGuard::ExistingPathStaysInside(targetDir, path, &onDisk)) {
            *why = QStringLiteral("entry \"%1\" leads outside the target folder on disk").arg(path);
            return false;
        }
    }
    *linkPaths = QStringList(links.begin(), links.end());
    // The program writes an entry with its listed mode cut by the umask, and
    // one without (or a folder it makes on the way) with its default cut by
    // the umask; only those that come out unordinary need their mode set.
    const bool othersMayWrite = !(umask & S_IWOTH);
    for (int i = 0; i < entries.size(); ++i) {
        const int mode = entries.at(i).mode;
        const bool untidy = othersMayWrite || (mode >= 0 && ((mode & (S_ISUID | S_ISGID | S_ISVTX))
                                                             || (mode & (S_IRUSR | S_IWUSR)) != (S_IRUSR | S_IWUSR)));
        if (untidy && !entries.at(i).isLink)
            untidyPaths->append(normalised.at(i));
    }
    return true;
}

// What the check of a listing found.
struct ListingVerdict
{
    bool ok = false;
    QString why;
    QStringList linkPaths;
    QStringList untidyPaths;
};

// One call of the console program (for unpacking: the listing, then the
// unpacking). Lives on its own so a handler dropped by its caller does not cut
// the work short; it reports to the handler while the handler exists and
// deletes itself at the end.
class Format7zJob : public QObject
{
public:
    Format7zJob(Format7zHandler *handler, bool compress, const QString &a, const QString &b)
        : m_handler(handler), m_compress(compress), m_a(a), m_b(b),
          m_program(handler->ProgramToStart()), m_password(handler->password)
    {
    }

    void Start()
    {
        // The phrase goes to the program as one line of its input.
        if (m_password.contains(QLatin1Char('\n')) || m_password.contains(QLatin1Char('\r'))) {
            QMetaObject::invokeMethod(
                this,
                [this] { Finish(false, -1, QStringLiteral("the pass phrase holds a line break; nothing was run\n")); },
                Qt::QueuedConnection);
            return;
        }
        if (m_compress)
            StartMain();
        else
            StartListing();
    }

    // Reads what the running program wrote and passes it on.
    void ReadPending()
    {
        if (!m_process)
            return;
        const QByteArray bytes = m_process->readAll();
        if (bytes.isEmpty())
            return;
        if (InListing()) {
            // Megabytes for a package of many files: kept as they come and
            // decoded with the check, off this thread.
            m_listing += bytes;
            return;
        }
        const QString text = m_decoder->toUnicode(bytes);
        m_output += text;
        if (m_inMainStep && m_handler)
            emit m_handler->Signal_OutLogText(text);
    }

private:
    // The unpacking's first step: the archive listed before anything is written.
    bool InListing() const { return !m_compress && !m_inMainStep; }

    ConsoleProcess *NewProcess()
    {
        m_decoder.reset(QTextCodec::codecForName("UTF-8")->makeDecoder());
        m_output.clear();
        m_listing.clear();
        auto *process = new ConsoleProcess(this);
        // A fixed UTF-8 locale gives the program one encoding for file names
        // and for what it prints, whatever the user's locale is.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        process->setProcessEnvironment(environment);
        connect(process, &ConsoleProcess::readyRead, this, [this] { ReadPending(); });
        m_process = process;
        if (m_handler)
            m_handler->process = process;
        return process;
    }

    QStringList ListingArguments() const
    {
        // An archive whose names are encrypted asks for the pass phrase on
        // standard input; others list without it.
        return {QStringLiteral("l"), QStringLiteral("-slt"), QStringLiteral("--"), m_a};
    }

    // What the program reads when it asks for the pass phrase: the phrase as
    // one line in the program's UTF-8 locale, then end-of-file.
    QByteArray PassPhraseInput() const
    {
        if (m_password.isEmpty())
            return QByteArray();
        return m_password.toUtf8() + '\n';
    }

    // One run of the program; ended gets its exit, a failed start ends the job.
    void Launch(const QString &step, const QStringList &arguments,
                void (Format7zJob::*ended)(int, QProcess::ExitStatus))
    {
        ConsoleProcess *process = NewProcess();
        connect(process, &ConsoleProcess::finished, this,
                [this, ended](int code, QProcess::ExitStatus status) { (this->*ended)(code, status); });
        connect(process, &ConsoleProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                Finish(false, -1, QStringLiteral("cannot start %1: %2").arg(m_program, m_process->errorString()));
        });
        LogInfo(QStringLiteral("Format7zHandler::Call7zWithArgs %1 %2")
                    .arg(step, ProcessStarter::MaskedCommandLine(m_program, arguments)));
        // Started without a fork: forking this process, large while a
        // package downloads, stalled the window for tens of milliseconds.
        process->start(m_program, arguments, PassPhraseInput());
    }

    void StartListing()
    {
        Launch(QStringLiteral("list"), ListingArguments(), &Format7zJob::ListingEnded);
    }

    void ListingEnded(int code, QProcess::ExitStatus status)
    {
        ReadPending();
        QByteArray bytes;
        bytes.swap(m_listing);
        if (status != QProcess::NormalExit || code != 0) {
            Finish(false, status == QProcess::NormalExit ? code : -1,
                   m_decoder->toUnicode(bytes)
                       + QStringLiteral("\nthe archive cannot be listed; nothing was unpacked\n"));
            return;
        }
        m_process->deleteLater();
        m_process = nullptr;
        // A package lists tens of thousands of entries, each checked against
        // the disk: the listing is decoded and checked on a pool thread, and
        // the job goes on here when the verdict comes back. An unpack is
        // the user's own work: its jobs go before the background's.
        const QString target = m_b;
        OffThreadJob::RunFirst(
            this,
            [bytes, target] {
                ListingVerdict verdict;
                QVector<ListedEntry> entries;
                // The program runs with a UTF-8 locale and writes names to
                // disk as it prints them; bytes that are not UTF-8 would be
                // judged as other text.
                const std::unique_ptr<QTextDecoder> decoder(QTextCodec::codecForName("UTF-8")->makeDecoder());
                const QString listing = decoder->toUnicode(bytes);
                if (decoder->hasFailure())
                    verdict.why = QStringLiteral("the listing holds names that are not UTF-8");
                verdict.ok = verdict.why.isEmpty() && ParseListing(listing, &entries, &verdict.why)
                             && CheckListedEntries(entries, target, ArchiveEntryGuard::UserUmask(),
                                                   &verdict.linkPaths, &verdict.untidyPaths, &verdict.why);
                return verdict;
            },
            [this](const ListingVerdict &verdict) { ListingJudged(verdict); });
    }

    void ListingJudged(const ListingVerdict &verdict)
    {
        if (!verdict.ok) {
            LogWarn(QStringLiteral("Format7zHandler::Call7zWithArgs refused %1: %2").arg(m_a, verdict.why));
            Finish(false, -1, QStringLiteral("archive refused: %1; nothing was unpacked\n").arg(verdict.why));
            return;
        }
        m_linkPaths = verdict.linkPaths;
        m_untidyPaths = verdict.untidyPaths;
        StartMain();
    }

    void StartMain()
    {
        m_inMainStep = true;
        qDebug() << (m_compress ? "is compress" : "is extract");
        Launch(QStringLiteral("start"), Format7zHandler::BuildArguments(m_compress, m_a, m_b, m_password),
               &Format7zJob::MainEnded);
    }

    void MainEnded(int code, QProcess::ExitStatus status)
    {
        ReadPending();
        const bool normal = status == QProcess::NormalExit;
        const bool success = normal && code == 0 && m_output.contains(QLatin1String(kSuccessText));
        const int exitCode = normal ? code : -1;
        if (m_compress) {
            Finish(success, exitCode, m_output);
            return;
        }
        // What the unpacking wrote is looked at off this thread (a package
        // holds tens of thousands of entries, on a disk that may be slow):
        // links that lead out of the target folder are removed again and
        // fail the run, and entries the program gave the archive's modes cut
        // by the umask (set-id and sticky bits and others' write included,
        // under a umask of 0) are brought to ordinary modes, whatever the
        // run's end.
        const QString target = m_b;
        const QStringList links = m_linkPaths;
        const QStringList untidyPaths = m_untidyPaths;
        OffThreadJob::RunFirst(
            this,
            [target, links, untidyPaths] {
                UnpackChecked checked;
                checked.linksInside = CheckLinksOnDisk(target, links, &checked.note);
                if (!untidyPaths.isEmpty())
                    checked.untidy = ArchiveEntryGuard::TidyModes(target, untidyPaths, ArchiveEntryGuard::UserUmask());
                return checked;
            },
            [this, success, exitCode](const UnpackChecked &checked) {
                if (checked.untidy > 0)
                    LogWarn(QStringLiteral("Format7zHandler::Call7zWithArgs could not set the modes of %1 entries in %2")
                                .arg(checked.untidy)
                                .arg(m_b));
                Finish(success && checked.linksInside, exitCode, m_output + checked.note);
            });
    }

    // What the look at an unpacking's result found.
    struct UnpackChecked
    {
        bool linksInside = true;
        int untidy = 0;
        QString note;  // added to the program's output
    };

    // The program may make links; one that leads out of the target folder is
    // removed again and fails the unpacking. A worker's.
    static bool CheckLinksOnDisk(const QString &target, const QStringList &links, QString *output)
    {
        bool ok = true;
        if (links.isEmpty())
            return ok;
        const QString root = QFileInfo(target).canonicalFilePath();
        for (const QString &path : links) {
            const QString full = target + QLatin1Char('/') + path;
            const QFileInfo info(full);
            if (!info.isSymLink())
                continue;
            if (!root.isEmpty() && ArchiveEntryGuard::ExistingPathStaysInside(root, path))
                continue;
            QFile::remove(full);
            ok = false;
            *output += QStringLiteral("\nlink \"%1\" pointed outside the target folder and was removed\n").arg(path);
            LogWarn(QStringLiteral("Format7zHandler::Call7zWithArgs removed link %1 leading out of %2").arg(path, target));
        }
        return ok;
    }

    void Finish(bool success, int exitCode, const QString &output)
    {
        if (m_finished)
            return;
        m_finished = true;
        LogInfo(QStringLiteral("Format7zHandler::Call7zWithArgs ended, exit code %1, %2")
                    .arg(exitCode)
                    .arg(success ? QStringLiteral("success") : QStringLiteral("failure")));
        if (m_handler) {
            m_handler->m_lastExitCode = exitCode;
            m_handler->m_job = nullptr;
            if (!m_inMainStep)
                emit m_handler->Signal_OutLogText(output); // readers of chunks see why
            emit m_handler->Signal_return_back_handle_result(success, output);
        }
        deleteLater();
    }

    QPointer<Format7zHandler> m_handler;
    const bool m_compress;
    const QString m_a;
    const QString m_b;
    const QString m_program;
    const QString m_password;
    ConsoleProcess *m_process = nullptr;
    std::unique_ptr<QTextDecoder> m_decoder;
    QString m_output;
    QByteArray m_listing;  // the listing step's output, not yet decoded
    QStringList m_linkPaths;
    QStringList m_untidyPaths; // listed entries (normalised) the program leaves with an unordinary mode
    bool m_inMainStep = false;
    bool m_finished = false;
};

Format7zHandler::Format7zHandler(const QString &programPath, const QString &password, QObject *receiver)
    : QObject(receiver), receiver(receiver)
{
    SetExePath(programPath);
    SetPassword(password);
}

Format7zHandler::~Format7zHandler() = default;

void Format7zHandler::SetExePath(const QString &path)
{
    // The separator stays this system's own.
    exePath = path;
}

void Format7zHandler::SetPassword(const QString &password)
{
    this->password = password;
}

QString Format7zHandler::ProgramToStart() const
{
    return m_programResolved ? exePath : ResolveProgram(exePath);
}

QString Format7zHandler::ResolveProgram(const QString &programPath)
{
    if (programPath.isEmpty())
        return SevenZipProgram::Path();
    if (programPath.contains(QLatin1Char('/')) && !QFileInfo(programPath).isFile())
        return SevenZipProgram::Path();
    return programPath;
}

QStringList Format7zHandler::BuildArguments(bool compress, const QString &a, const QString &b, const QString &password)
{
    QStringList arguments;
    if (compress)
        arguments << QStringLiteral("a") << QStringLiteral("-t7z") << b << a << QStringLiteral("-r")
                  << QStringLiteral("-ms") << QStringLiteral("-mmt");
    else
        arguments << QStringLiteral("x") << a << QStringLiteral("-y") << QStringLiteral("-aoa")
                  << QStringLiteral("-o%1").arg(b);
    // The phrase itself never stands on the command line, which every local
    // user can read: packing is told to ask for one ("-p" without a value),
    // unpacking asks by itself when it meets encrypted data, and either reads
    // it from standard input.
    if (compress && !password.isEmpty())
        arguments << QStringLiteral("-p");
    return arguments;
}

void Format7zHandler::Call7zWithArgs(bool compress, const QString &a, const QString &b)
{
    if (receiver)
        connect(this, SIGNAL(Signal_OutLogText(QString)), receiver, SLOT(slot_CalledProcessLog(QString)),
                Qt::UniqueConnection);
    auto *job = new Format7zJob(this, compress, a, b);
    m_job = job;
    job->Start();
    qDebug() << "Call7zWithArgs done";
}

void Format7zHandler::Call7zWithArgsAsync(bool compress, const QString &a, const QString &b)
{
    QMetaObject::invokeMethod(this, [this, compress, a, b] { Call7zWithArgs(compress, a, b); },
                              Qt::QueuedConnection);
}

void Format7zHandler::slot_OutProcessLog()
{
    if (m_job)
        m_job->ReadPending();
}

#include "moc_Format7zHandler.cpp"
