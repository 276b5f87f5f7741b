// The stall sampler (tools/stall-sampler/) with a small program linked as the
// program is (tools/stall-sampler-probe/): preloaded as the walks preload it,
// it writes the program's stack on SIGPROF, and the reader names the frames
// of the program and of its shared library.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <vector>

namespace {

struct ProcessRun
{
    bool ended = false;
    bool crashed = false;
    int exitCode = -1;
    QString output;
};

ProcessRun RunProgram(const QString &program, const QStringList &arguments, const QProcessEnvironment &env)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    ProcessRun run;
    run.ended = process.waitForFinished(60000);
    if (!run.ended)
        process.kill();
    process.waitForFinished(5000);
    run.crashed = process.exitStatus() == QProcess::CrashExit;
    run.exitCode = process.exitCode();
    run.output = QString::fromLocal8Bit(process.readAllStandardOutput());
    return run;
}

struct SamplerCase
{
    const char *name;
    // The programs that start the probe, each loaded with the preload first.
    QStringList launchers;
    // VOQ_STALL_SAMPLE_PROGRAM: the program meant.
    QString meant;
    bool sampled;
};

// The probe's own name, the program the cases mean.
QString ProbeName()
{
    return QFileInfo(QStringLiteral(VOQ_STALL_SAMPLER_PROBE)).fileName();
}

TEST(StallSampler, ArmsInTheProgramMeantWhateverStartsItAndItsFramesReadBackByName)
{
    const QString env = QStandardPaths::findExecutable(QStringLiteral("env"));
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (env.isEmpty() || python.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("addr2line")).isEmpty())
        GTEST_SKIP() << "needs env, python3 and addr2line on the PATH";
    const std::vector<SamplerCase> cases = {
        {"the program started first", {}, ProbeName(), true},
        // `env ... env ... program`, as a walk starts the program: the
        // launchers load the sampler first and must pass it on.
        {"the program started through two launchers", {env, env}, ProbeName(), true},
        // Not the program meant: SIGPROF keeps its default, which ends it.
        {"another program meant", {}, QStringLiteral("VOQVR"), false},
    };
    for (const SamplerCase &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString samples = folder.filePath(QStringLiteral("samples.txt"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(VOQ_STALL_SAMPLER));
        environment.insert(QStringLiteral("VOQ_STALL_SAMPLES"), samples);
        environment.insert(QStringLiteral("VOQ_STALL_SAMPLE_PROGRAM"), c.meant);
        // The first launcher runs the rest and the probe.
        QStringList command = c.launchers;
        command << QStringLiteral(VOQ_STALL_SAMPLER_PROBE);
        const ProcessRun probe = RunProgram(command.first(), command.mid(1), environment);
        ASSERT_TRUE(probe.ended);
        if (!c.sampled) {
            EXPECT_TRUE(probe.crashed || probe.exitCode != 0) << "the probe ran through an unarmed SIGPROF";
            EXPECT_FALSE(QFile::exists(samples)) << "a process not meant opened the samples file";
            continue;
        }
        ASSERT_FALSE(probe.crashed) << "SIGPROF ended the probe: the sampler was not armed in it";
        ASSERT_EQ(probe.exitCode, 0);
        ASSERT_TRUE(QFile::exists(samples));

        const ProcessRun reader = RunProgram(python, {QStringLiteral(VOQ_STALL_SAMPLES_READER), samples},
                                    QProcessEnvironment::systemEnvironment());
        ASSERT_TRUE(reader.ended && !reader.crashed && reader.exitCode == 0) << reader.output.toStdString();
        // "  <function>  [<file> <source>:<line>]", the innermost first.
        const int programFrame = reader.output.indexOf(
            QStringLiteral("  StallSamplerProbeProgramFrame  [") + ProbeName() + QLatin1Char(' '));
        const int libraryFrame = reader.output.indexOf(
            QStringLiteral("  StallSamplerProbeLibraryFrame  [libstall-sampler-probe-library.so "));
        EXPECT_GE(programFrame, 0) << reader.output.toStdString();
        EXPECT_GT(libraryFrame, programFrame) << reader.output.toStdString();
        EXPECT_EQ(reader.output.count(QStringLiteral("sample ")), 1) << reader.output.toStdString();
    }
}

} // namespace
