#include "updater/UpdaterRun.h"

#include "app/startup/PK_ProcessCout.h"
#include "updater/SN_Install.h"
#include "updater/SN_Updata.h"
#include "updater/UpdaterConsole.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>

const char UpdaterRun::kOwnName[] = "VOQVR_Updater_1.1.7.6.exe";

void SplitString(const QString &text, const QString &delimiter, QStringList &out)
{
    if (delimiter.isEmpty()) {
        out.append(text);
        return;
    }
    const QString all = text + delimiter;
    int from = 0;
    int at = 0;
    while ((at = all.indexOf(delimiter, from)) >= 0) {
        out.append(all.mid(from, at - from));
        from = at + delimiter.size();
    }
}

UpdaterRun::UpdaterRun()
    : m_prompter(UpdaterHooks::ShowQuestion), m_starter(UpdaterHooks::StartDetached), m_quitter(UpdaterHooks::Quit)
{
}

UpdaterRun::~UpdaterRun() = default;

template <class Phase>
bool UpdaterRun::WaitFor(Phase *phase, bool endedAtOnce)
{
    if (endedAtOnce || m_quitCode >= 0)
        return m_quitCode < 0;
    QEventLoop loop;
    bool over = false;
    QObject::connect(phase, &SN_Updata::signal_updata_over, &loop, [&] {
        over = true;
        loop.quit();
    });
    m_loop = &loop;
    if (!over)
        loop.exec();
    m_loop = nullptr;
    return m_quitCode < 0;
}

int UpdaterRun::Run(const QStringList &arguments)
{
    if (arguments.size() < 2) {
        UpdaterPrint(QStringLiteral("参数错误！个数：%1").arg(arguments.size()));
        return 1;
    }
    const QString argument = arguments.at(1);
    UpdaterPrint(QStringLiteral("参数为:") + argument);

    QStringList fields;
    SplitString(argument, QStringLiteral("#"), fields);
    if (fields.size() < 8)
        return 1;
    const bool automatic = fields.at(0) == QLatin1String("YES");
    const bool manual = fields.at(0) == QLatin1String("MAN");
    QApplication::setQuitOnLastWindowClosed(false);

    // The updater counts itself once.
    if (PK_ProcessCout(kOwnName).GetCount() > 1)
        return 1;

    // A quit from a window ends the run with its code; the real quitter never returns.
    const UpdateQuitter quitter = [this](int code) {
        m_quitCode = code;
        m_quitter(code);
        if (m_loop)
            m_loop->quit();
    };

    m_updata = std::make_unique<SN_Updata>(automatic, fields.at(7), manual);
    if (!m_programDir.isEmpty())
        m_updata->SetProgramDir(m_programDir);
    m_updata->SetPrompter(m_prompter);
    m_updata->SetStarter(m_starter);
    m_updata->SetQuitter(quitter);
    m_updata->SetInactivityLimitMs(m_inactivityLimitMs);
    if (!WaitFor(m_updata.get(), m_updata->start(fields.at(2), fields.at(3))))
        return m_quitCode;

    if (m_updata->IsSuccess()) {
        UpdaterPrint(QStringLiteral("增量更新成功"));
        return 0;
    }
    if (!automatic)
        m_prompter(QStringLiteral("更新提示"), QString::fromLatin1(kOwnName) + QStringLiteral("：自动更新失败，重试。"));
    m_updata->DeleteWindow();
    UpdaterPrint(QStringLiteral("开启下载完整安装"));

    m_install = std::make_unique<SN_Install>(automatic);
    m_install->SetStarter(m_starter);
    m_install->SetInactivityLimitMs(m_inactivityLimitMs);
    WaitFor(m_install.get(), m_install->start(fields.at(5), fields.at(6)));
    UpdaterPrint(m_install->IsSuccess() ? QStringLiteral("重新安装成功") : QStringLiteral("重新安装失败"));
    return 0;
}
