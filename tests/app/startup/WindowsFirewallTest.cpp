// The firewall helpers over a fake policy: every outcome is a code, nothing
// throws, and start-up asks for the program and its current updater.

#include "app/AppPaths.h"
#include "app/startup/StartupPreparations.h"
#include "app/startup/WindowsFirewall.h"
#include "platform/FirewallPolicy.h"
#include "support/TempHome.h"
#include "support/ProgramLog.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Makes the given policy the current one for as long as the object lives and sets the current one
// back to null at the end. It does not own the policy, so a test declares the fake first and this
// second: destruction runs backwards and the pointer is cleared before the fake is gone.
struct UsePolicy
{
    explicit UsePolicy(FirewallPolicy *policy) { FirewallPolicy::SetCurrent(policy); }
    ~UsePolicy() { FirewallPolicy::SetCurrent(nullptr); }
};

} // namespace

TEST(WindowsFirewall, CodesOfEveryOutcome)
{
    FakeFirewallPolicy policy;
    UsePolicy use(&policy);
    // The same code stands for two opposite states: an add that comes before a successful set-up,
    // as here, and a set-up that was already done, as two lines below.
    EXPECT_EQ(AddFirewallAuthorizedApp(L"/opt/voq/VOQVR", L"/opt/voq/VOQVR"), FW_ERR_INITIALIZED);
    EXPECT_EQ(InitWindowsFirewall(), FW_NOERROR);
    EXPECT_EQ(InitWindowsFirewall(), FW_ERR_INITIALIZED);
    // The refused second set-up did not open the policy again.
    EXPECT_EQ(policy.opens, 1);

    // Null and empty are told apart: a null path or name is an invalid argument, an empty one
    // fails as a string that could not be made. Neither leaves an entry in the list compared at
    // the end.
    EXPECT_EQ(AddFirewallAuthorizedApp(nullptr, L"name"), FW_ERR_INVALID_ARG);
    EXPECT_EQ(AddFirewallAuthorizedApp(L"path", nullptr), FW_ERR_INVALID_ARG);
    EXPECT_EQ(AddFirewallAuthorizedApp(L"", L"name"), FW_ERR_SYS_ALLOC_STRING);
    EXPECT_EQ(AddFirewallAuthorizedApp(L"path", L""), FW_ERR_SYS_ALLOC_STRING);
    EXPECT_EQ(AddFirewallAuthorizedApp(L"/opt/voq/VOQVR", L"VOQVR"), FW_NOERROR);
    // From here the fake turns every add down, so the pair for "other" gets its own code and stays
    // out of the list.
    policy.addSucceeds = false;
    EXPECT_EQ(AddFirewallAuthorizedApp(L"/opt/voq/other", L"other"), FW_ERR_ADD_TO_COLLECTION);
    EXPECT_EQ(policy.added, (QList<QPair<QString, QString>>{{"/opt/voq/VOQVR", "VOQVR"}}));
}

TEST(WindowsFirewall, NoFirewallManagerGivesCodeTwo)
{
    FakeFirewallPolicy policy;
    policy.profileAvailable = false;
    UsePolicy use(&policy);
    EXPECT_EQ(InitWindowsFirewall(), FW_ERR_CREATE_SETTING_MANAGER);
    // A set-up that failed leaves the helpers not set up, so the add is refused with the same code
    // as if no set-up had been tried.
    EXPECT_EQ(AddFirewallAuthorizedApp(L"a", L"a"), FW_ERR_INITIALIZED);
}

TEST(WindowsFirewall, StartupAddsTheProgramAndTheCurrentUpdater)
{
    FakeFirewallPolicy policy;
    UsePolicy use(&policy);
    // The directory ends in a slash, and the expected updater path begins with it. The updater's
    // name carries the version, so the literal below has to follow when the version changes.
    AppDir = "/opt/voq/";
    AddStartupFirewallExceptions("./VOQVR");
    const QString updater = "/opt/voq/VOQVR_Updater_1.1.7.6";
    EXPECT_EQ(CurrentUpdaterPath(), updater);
    EXPECT_EQ(policy.added, (QList<QPair<QString, QString>>{{"./VOQVR", "./VOQVR"}, {updater, updater}}));

    // Paths longer than the 1024-character buffer are cut, not overrun.
    FakeFirewallPolicy second;
    FirewallPolicy::SetCurrent(&second);
    AddStartupFirewallExceptions(QString(3000, 'p'));
    ASSERT_EQ(second.added.size(), 2);
    // The buffer's last place goes to the terminating null, so 3000 characters come out as 1023.
    EXPECT_EQ(second.added.first().first, QString(1023, 'p'));
}

TEST(WindowsFirewall, LoggingPolicyChangesNothingAndSaysSo)
{
    TempHome home;
    // The directory is worked out only once the temporary home exists, and the log read below lies
    // under it.
    UserDataDir = DefaultUserDataDir();
    MakePrivateDir(UserDataDir);
    LoggingFirewallPolicy policy;
    EXPECT_FALSE(policy.AddAuthorizedApplication("/opt/voq/VOQVR", "VOQVR")) << "no profile yet";
    EXPECT_TRUE(policy.OpenCurrentProfile());
    EXPECT_TRUE(policy.AddAuthorizedApplication("/opt/voq/VOQVR", "VOQVR"));
    // The log is read back from disk, so it has to be flushed first or the line may not be there
    // yet.
    FlushProgramLog();
    QFile log(UserDataDir + "LOG_TEXT/test_log.pk");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("/opt/voq/VOQVR (VOQVR) noted; the system firewall is left as it is"));
}
