#include "support/program/ProgramTestHooks.h"
#include "support/program/CacheableShaderLink.h"

#include "app/FileLogger.h"
#include "app/helpers/MessageAsker.h"
#include "app/startup/AfterFirstPaint.h"
#include "app/startup/CodeReadAhead.h"
#include "app/startup/StartupPreparations.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QString>
#include <QTimer>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <unistd.h>

void ApplyTestExecutableName()
{
    const QString name = qEnvironmentVariable("VOQVR_EXE_NAME");
    if (!name.isEmpty())
        SetStartupExecutableName(name);
}

void CrashIfTestAsks()
{
    const QString how = qEnvironmentVariable("VOQVR_TEST_CRASH");
    if (how.isEmpty())
        return;
    if (how == "abort")
        std::abort();
    if (how == "throw")
        throw std::runtime_error("crash test: uncaught exception");
    volatile std::uintptr_t address = 16;
    *reinterpret_cast<volatile int *>(address) = 1;
}

void AnswerBoxesIfTestAsks()
{
    bool isNumber = false;
    const int answer = qEnvironmentVariable("VOQVR_TEST_ANSWER").toInt(&isNumber);
    if (!isNumber)
        return;
    bool waitGiven = false;
    int waitMs = qEnvironmentVariable("VOQVR_TEST_ANSWER_WAIT_MS").toInt(&waitGiven);
    if (!waitGiven)
        waitMs = AfterFirstPaint::kFallbackMs + 500;
    const QString record = qEnvironmentVariable("VOQVR_TEST_QUESTIONS");
    MessageAsker::SetAnswerer([answer, waitMs, record](const MessageQuestion &question) {
        if (!record.isEmpty()) {
            QFile file(record);
            if (file.open(QIODevice::WriteOnly | QIODevice::Append)) {
                QString text = question.text;
                text.replace('\n', QStringLiteral("\\n"));
                file.write((question.title + '\n' + text + '\n').toUtf8());
            }
        }
        QEventLoop reading;
        QTimer::singleShot(waitMs, &reading, &QEventLoop::quit);
        // The program's end closes the question as it closes a box.
        QTimer ended;
        QObject::connect(&ended, &QTimer::timeout, &reading, [&reading] {
            if (MessageAsker::QuestionsEnded())
                reading.quit();
        });
        ended.start(20);
        reading.exec();
        return answer;
    });
}

void HoldGuiThreadIfTestAsks()
{
    const QString file = qEnvironmentVariable("VOQVR_TEST_HOLD_GUI");
    if (file.isEmpty())
        return;
    QTimer::singleShot(0, QCoreApplication::instance(), [file] {
        LogInfo("ProgramTestHooks: the GUI thread syncs " + file);
        const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        ::fdatasync(fd);
        ::close(fd);
    });
}

void LinkShaderIfTestAsks()
{
    const QString file = qEnvironmentVariable("VOQVR_TEST_SHADER_LINKED");
    if (file.isEmpty())
        return;
    const bool linked = LinkCacheableShaderProgram();
    // Whole once it is there.
    QFile result(file + ".part");
    if (result.open(QIODevice::WriteOnly) && result.write(linked ? "yes" : "no") > 0) {
        result.close();
        QFile::rename(file + ".part", file);
    }
}

void HoldCodeReadAheadIfTestAsks()
{
    // Before the application object and on the worker: plain calls only.
    const char *marker = std::getenv("VOQVR_TEST_HOLD_READ_AHEAD");
    if (!marker || !*marker)
        return;
    const std::string file = marker;
    auto held = std::make_shared<std::atomic<bool>>(true);
    CodeReadAhead::StartForProgram([file, held](const CodeReadAhead::MappedRange &, const CodeReadAhead::Stopped &) {
        if (!held->exchange(false))
            return 0ULL;
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd >= 0)
            ::close(fd);
        const std::string release = file + ".release";
        while (::access(release.c_str(), F_OK) != 0)
            ::usleep(10000);
        return 0ULL;
    });
}
