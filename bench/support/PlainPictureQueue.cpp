// The picture queue's reference: the page's list and pictures as plain tools
// chain them, each picture decoded as soon as its transfer has finished.
//
//   1. Two curl processes are started that wait on their standard input for
//      the rest of their configuration (-K -): the list request (the
//      arguments given, its answer on a pipe) and the pictures' transfers,
//      ten at once (--parallel --parallel-immediate --parallel-max 10), each
//      reporting its end at once on its unbuffered standard error
//      ("-w %{stderr}..."). The clock starts once both read their input:
//      their own starts are not counted, as the running program's is not.
//   2. The list curl's input is closed (it sends the request), its answer is
//      read and parsed (each row's "pic", the first of a comma list,
//      relative to the origin), and the pictures' addresses are written to
//      the second curl, whose input is then closed.
//   3. As each transfer's end is reported, its picture is decoded on a thread
//      of its own, as several decoders would take them: read with the
//      decoder scaling it down to just cover the scene card's picture
//      (173 x 138, as a Qt program asks for it: QImageReader::setScaledSize)
//      and its centre cut out.
// Prints "list_s=<s> first_s=<s> fetched_s=<s> decoded_s=<s> pictures=<n>":
// from the clock's start to the list answer parsed, the first and the last
// transfer finished and the last picture cut. Exits 0 when both curls
// succeeded and every picture of the list decoded.
//
//   bench_plain_picture_queue <folder> <origin> <curl arguments of the list request>...

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern char **environ;

namespace {

const int kParallel = 10;
const QSize kCard(173, 138);

struct Child
{
    pid_t pid = -1;
    int input = -1;   // its standard input, written here
    int output = -1;  // its standard output or error, read here
};

// Starts args with its standard input on a pipe and, per `errorOut`, its
// standard error (else its standard output) on another.
Child Spawn(const std::vector<std::string> &args, bool errorOut)
{
    Child child;
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0)
        return child;
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(in[0]);
        close(in[1]);
        return child;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], errorOut ? STDERR_FILENO : STDOUT_FILENO);
    if (errorOut)
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    if (posix_spawnp(&child.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        child.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    child.input = in[1];
    child.output = out[0];
    return child;
}

// True once the process sits in a read of its standard input (it has
// started and waits for its configuration), within five seconds.
bool WaitReadingInput(pid_t pid)
{
    const std::string path = "/proc/" + std::to_string(pid) + "/syscall";
    for (int i = 0; i < 5000; ++i) {
        std::ifstream in(path);
        long number = -1;
        std::string firstArgument;
        if (in >> number >> firstArgument && number == SYS_read && firstArgument == "0x0")
            return true;
        usleep(1000);
    }
    return false;
}

bool Ended(pid_t pid)
{
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::vector<std::string> PicturesOf(const QByteArray &answer, const std::string &origin)
{
    std::vector<std::string> urls;
    const QJsonArray rows = QJsonDocument::fromJson(answer).object().value(QStringLiteral("result")).toArray();
    for (const QJsonValue &row : rows) {
        const QString pics = row.toObject().value(QStringLiteral("pic")).toString();
        const std::string pic = pics.section(QLatin1Char(','), 0, 0).toStdString();
        if (!pic.empty())
            urls.push_back(pic[0] == '/' ? origin + pic : pic);
    }
    return urls;
}

bool Decode(const QString &path)
{
    QImageReader reader(path);
    reader.setScaledSize(reader.size().scaled(kCard, Qt::KeepAspectRatioByExpanding));
    const QImage picture = reader.read();
    if (picture.isNull())
        return false;
    const QImage shown = picture.copy((picture.width() - kCard.width()) / 2, (picture.height() - kCard.height()) / 2,
                                      kCard.width(), kCard.height());
    return shown.size() == kCard;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4)
        return 2;
    // No window system: only the decoder is needed.
    QCoreApplication app(argc, argv);
    // The decoder's plugin is loaded first, as a running program has it.
    QImageReader::supportedImageFormats();
    signal(SIGPIPE, SIG_IGN);
    const std::string folder = argv[1];
    const std::string origin = argv[2];
    std::vector<std::string> listArgs{"curl"};
    listArgs.insert(listArgs.end(), argv + 3, argv + argc);
    listArgs.insert(listArgs.end(), {"-K", "-"});
    Child list = Spawn(listArgs, false);
    Child pictures = Spawn({"curl", "-s", "-f", "--no-progress-meter", "--parallel", "--parallel-immediate",
                            "--parallel-max", std::to_string(kParallel), "-w", "%{stderr}done %{filename_effective}\n",
                            "--output-dir", folder, "-K", "-"},
                           true);
    if (list.pid <= 0 || pictures.pid <= 0 || !WaitReadingInput(list.pid) || !WaitReadingInput(pictures.pid)) {
        std::fprintf(stderr, "the curls did not start\n");
        return 1;
    }

    QElapsedTimer clock;
    clock.start();
    close(list.input);
    QByteArray answer;
    char buffer[65536];
    ssize_t n;
    while ((n = read(list.output, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
        answer.append(buffer, int(std::max<ssize_t>(n, 0)));
    close(list.output);
    const std::vector<std::string> urls = PicturesOf(answer, origin);
    const double listed = clock.nsecsElapsed() / 1e9;
    std::string config;
    for (size_t i = 0; i < urls.size(); ++i)
        config += "url = \"" + urls[i] + "\"\noutput = \"p" + std::to_string(i + 1) + ".jpg\"\n";
    const bool written = write(pictures.input, config.data(), config.size()) == ssize_t(config.size());
    close(pictures.input);

    // Each finished transfer's picture decoded at once, beside the others.
    std::vector<std::thread> decoders;
    std::atomic<int> decodedOk{0};
    std::mutex endsMutex;
    double lastDecode = 0, firstFetch = -1, lastFetch = 0;
    std::string pending;
    const std::string marker = "done ";
    while ((n = read(pictures.output, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
        pending.append(buffer, size_t(std::max<ssize_t>(n, 0)));
        size_t eol;
        while ((eol = pending.find('\n')) != std::string::npos) {
            const std::string line = pending.substr(0, eol);
            pending.erase(0, eol + 1);
            if (line.compare(0, marker.size(), marker) != 0)
                continue;
            const double at = clock.nsecsElapsed() / 1e9;
            firstFetch = firstFetch < 0 ? at : firstFetch;
            lastFetch = at;
            const QString path = QString::fromStdString(line.substr(marker.size()));
            decoders.emplace_back([&, path] {
                const bool ok = Decode(path);
                const double end = clock.nsecsElapsed() / 1e9;
                std::lock_guard<std::mutex> lock(endsMutex);
                lastDecode = std::max(lastDecode, end);
                decodedOk += ok ? 1 : 0;
            });
        }
    }
    close(pictures.output);
    for (std::thread &decoder : decoders)
        decoder.join();
    const bool listOk = Ended(list.pid);
    const bool picturesOk = Ended(pictures.pid);
    if (!listOk || !picturesOk || !written || urls.empty() || decodedOk != int(urls.size())) {
        std::fprintf(stderr, "the reference failed: list %d, pictures %d, %d of %zu decoded\n", listOk, picturesOk,
                     decodedOk.load(), urls.size());
        return 1;
    }
    std::printf("list_s=%.6f first_s=%.6f fetched_s=%.6f decoded_s=%.6f pictures=%zu\n", listed, firstFetch, lastFetch,
                lastDecode, urls.size());
    return 0;
}
