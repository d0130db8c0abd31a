// The recovery folder against another user of the machine: a stopped game of
// the victim's keeps its picture only in a place that is the victim's alone,
// and neither writes nor removes anything through what the other user made.
// Both are unprivileged users made for the test (which needs root for that).
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/host/recovery_folder.hpp"
#include "support/file_fixtures.hpp"
#include "support/program_run.hpp"
#include "support/scripted_game.hpp"

#ifdef MORV_BINARY

namespace morv::dialogue {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using testing::readBytes;
using testing::writeBytes;

// A typo at the save ends the game with the picture in play, to be kept.
const std::string StopKeys =
    testing::ToEditor + testing::BlinkerKeys + "y\r/nonexistent/dir/keep.mor\r";

// An account as read back from the password database. An empty name marks one that was never made,
// which is how TearDown knows there is nothing to remove.
struct User {
    std::string name;
    uid_t uid = 0;
    gid_t gid = 0;
};

// The result is the raw status of std::system, not an exit code: on Linux a command that exits
// with 1 gives 256 here. Compare it with 0 and nothing else.
int shell(const std::string& command) {
    return std::system(command.c_str());
}

// useradd locks the account files; another test making its users at the same
// moment makes it try again.
std::optional<User> makeUser(const std::string& name) {
    // Fifty tries with a tenth of a second after each failure give a busy account file about five
    // seconds to come free.
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (shell("useradd --system --no-create-home --user-group --shell /usr/sbin/nologin " +
                  name + " 2>/dev/null") == 0) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // The database decides, not the status of useradd: a loop that used up its tries ends here
    // with no entry and gives nullopt. getpwnam answers in storage it uses again, so the numbers
    // are copied out at once.
    const passwd* entry = ::getpwnam(name.c_str());
    if (entry == nullptr) {
        return std::nullopt;
    }
    return User{name, entry->pw_uid, entry->pw_gid};
}

void removeUser(const std::string& name) {
    for (int attempt = 0; attempt < 50; ++attempt) {
        // A failing userdel still counts as done when the name is no longer known, so a user
        // already removed costs no waiting.
        if (shell("userdel " + name + " 2>/dev/null") == 0 || ::getpwnam(name.c_str()) == nullptr) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

// Wraps the text for the shell in single quotes. A quote inside closes the string, adds an escaped
// quote and opens it again, so it's becomes 'it'\''s'. Commands need this twice over: the paths in
// them are quoted first, then the whole command is quoted again for the inner sh -c.
std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

// The scratch directory holds home, open to the victim alone, and shared, where both users may
// make things. STATE lies in shared and is not made during the set-up, so each test settles who
// makes it first and with what mode.
class RecoveryAttack : public ::testing::Test {
  protected:
    void SetUp() override {
        // Skipping returns from SetUp with victim_ still empty, so the test body does not run and
        // TearDown removes nobody.
        if (::geteuid() != 0) {
            GTEST_SKIP() << "making the two users of these tests needs root";
        }
        // The process number, cut to five digits at most, helps to keep the user names of test
        // processes running side by side apart.
        const std::string tag =
            std::to_string(::getpid() % 100000) + "-" + std::to_string(std::rand() % 1000);
        auto victim = makeUser("morv-v-" + tag);
        auto attacker = makeUser("morv-a-" + tag);
        if (!victim || !attacker) {
            // A victim made without its partner has to go here, because victim_ is not set yet and
            // TearDown would pass over it.
            if (victim) {
                removeUser(victim->name);
            }
            GTEST_SKIP() << "useradd could not make the two users of these tests";
        }
        victim_ = *victim;
        attacker_ = *attacker;
        // The scratch directory is passed through; "shared" is a place both
        // users may make things in, as /tmp is.
        std::filesystem::permissions(directory_.path(), std::filesystem::perms(0711));
        ::mkdir(shared().c_str(), 01777);
        ::chmod(shared().c_str(), 01777);
        ::mkdir(home().c_str(), 0700);
        // The folder was made by root with mode 0700, so until its owner changes the victim cannot
        // enter it.
        ASSERT_EQ(::chown(home().c_str(), victim_.uid, victim_.gid), 0);
        // precious.txt is the target of links in the tests below, which compare its content with
        // "precious" and a newline. Documents is the folder that one test links to.
        asVictim("echo precious > precious.txt && mkdir Documents");
    }
    void TearDown() override {
        if (!victim_.name.empty()) {
            removeUser(victim_.name);
            removeUser(attacker_.name);
        }
    }

    std::string shared() const { return directory_.file("shared"); }
    std::string home() const { return directory_.file("home"); }
    std::string state() const { return shared() + "/STATE"; }

    // The root shell enters the home before setpriv gives up root, so the command starts there
    // under the user's own numbers. Without --clear-groups it would keep root's supplementary
    // groups and could reach more than the user may.
    int as(const User& user, const std::string& command) {
        return shell("cd " + quoted(home()) + " 2>/dev/null || cd /; setpriv --reuid=" +
                     std::to_string(user.uid) + " --regid=" + std::to_string(user.gid) +
                     " --clear-groups /bin/sh -c " + quoted(command));
    }
    int asVictim(const std::string& command) { return as(victim_, command); }
    // This user starts in the shared place, since the home is closed to it. The && keeps the
    // command from running anywhere else if the change of folder fails.
    int asAttacker(const std::string& command) {
        return shell("cd " + quoted(shared()) + " && setpriv --reuid=" +
                     std::to_string(attacker_.uid) + " --regid=" + std::to_string(attacker_.gid) +
                     " --clear-groups /bin/sh -c " + quoted(command));
    }

    // The victim's game, stopped with a picture in play.
    testing::ProgramRun victimStops() {
        // setpriv replaces itself with the game, so the exit code is the game's own.
        // XDG_STATE_HOME points into the shared place, which lets the other user get there before
        // the game does.
        return testing::runProgram(
            "/usr/bin/setpriv",
            {"--reuid=" + std::to_string(victim_.uid), "--regid=" + std::to_string(victim_.gid),
             "--clear-groups", MORV_BINARY, "--headless", "--pause-after", "1"},
            StopKeys, home(), {{"HOME", home()}, {"XDG_STATE_HOME", state()}});
    }

    // The names the next stop may give, over the next seconds, in each form.
    static std::vector<std::string> comingNames() {
        std::vector<std::string> names;
        const long long now = std::time(nullptr);
        // Eight seconds with three names each make 24 names. A stop later than that would meet
        // none of the links, so the game has to be run soon after this call.
        for (long long second = now; second < now + 8; ++second) {
            const std::string name = platform::recoveryFileName(second);
            names.push_back(name);
            for (int n = 2; n <= 3; ++n) {
                // The first 17 characters are the date and time without the ending:
                // 2000-01-01-000000.mor gives 2000-01-01-000000-2.mor and 2000-01-01-000000-3.mor.
                names.push_back(name.substr(0, 17) + "-" + std::to_string(n) + ".mor");
            }
        }
        return names;
    }

    std::vector<std::string> regularFilesIn(const std::string& folder) const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            // is_regular_file follows links, so a link to precious.txt would count as a file
            // without the second condition.
            if (entry.is_regular_file() && !entry.is_symlink()) {
                names.push_back(entry.path().filename().string());
            }
        }
        return names;
    }

    testing::ScratchDirectory directory_;
    User victim_;
    User attacker_;
};

// The folder has mode 777, so the permission bits would let the victim write in it: only a look at
// the owner can turn it down.
TEST_F(RecoveryAttack, AFolderAnotherUserMadeFirstIsNotUsed) {
    // Links at every name the stop may give: to the victim's file, and to a
    // place of the attacker's choosing.
    std::string links = "mkdir -m 777 STATE STATE/morv";
    // The targets alternate between a file that exists and could be overwritten and a name where
    // one could be created. With three names a second, the plain name of the first second is
    // number 0 and leads to precious.txt, that of the next is number 3 and leads to chosen.
    int i = 0;
    for (const std::string& name : comingNames()) {
        links += " && ln -s " +
                 (i++ % 2 == 0 ? quoted(home() + "/precious.txt") : quoted(shared() + "/chosen")) +
                 " STATE/morv/" + name;
    }
    ASSERT_EQ(asAttacker(links), 0);

    const auto result = victimStops();
    EXPECT_EQ(result.exitCode, 3) << result.errors;
    // The message names STATE and not STATE/morv: the outer folder already belongs to the other
    // user.
    EXPECT_THAT(result.errors, HasSubstr("morv: the picture could not be kept: the folder '" +
                                         state() + "' belongs to another user"));
    EXPECT_EQ(readBytes(home() + "/precious.txt"), "precious\n");
    // symlink_status does not follow links, so anything made at this name would be noticed, even a
    // dangling link.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(shared() + "/chosen")));
    EXPECT_TRUE(regularFilesIn(state() + "/morv").empty())
        << "the victim's picture went into the attacker's folder";
}

// The victim may write and delete in Documents, so the system would not stop a game that followed
// the link and pruned there.
TEST_F(RecoveryAttack, AFolderLinkedIntoTheVictimsFilesRemovesNothing) {
    // Thirty files of the victim's named as the program names its pictures.
    std::string make = "cd Documents";
    // The names run from 2000-01-01-000000.mor to 2000-01-01-000029.mor. Thirty are more than the
    // number kept, so pruning through the link would lower the count.
    for (int i = 0; i < 30; ++i) {
        make += " && echo mine > 2000-01-01-0000" + std::string(i < 10 ? "0" : "") +
                std::to_string(i) + ".mor";
    }
    ASSERT_EQ(asVictim(make), 0);
    ASSERT_EQ(asAttacker("mkdir STATE && ln -s " + quoted(home() + "/Documents") + " STATE/morv"),
              0);

    const auto result = victimStops();
    EXPECT_EQ(result.exitCode, 3) << result.errors;
    EXPECT_THAT(result.errors, HasSubstr("the picture could not be kept"));
    // Fewer than thirty would mean that files were pruned, more that the picture was written here.
    EXPECT_EQ(regularFilesIn(home() + "/Documents").size(), 30u);
}

// The victim owns both folders in these cases, so the owner is right and only the write permission
// for others can be the reason to refuse.
TEST_F(RecoveryAttack, AFolderOthersMayWriteInIsNotUsedEvenWhenItIsTheUsers) {
    struct Case {
        const char* what;
        std::string make;  // run by the victim in the shared place
        std::string words;
    };
    // The first case leaves STATE at 755, so the message has to name morv inside it. In the second
    // STATE itself is open, and the message names that one.
    const std::vector<Case> cases = {
        {"the folder itself", "mkdir -m 755 STATE && mkdir -m 777 STATE/morv",
         "other users may write in the folder '" + state() + "/morv'"},
        {"a folder on the way", "mkdir -m 775 STATE && chmod 777 STATE",
         "other users may write in the folder '" + state() + "'"},
    };
    for (const Case& c : cases) {
        // Root clears away the folders of the case before, because mkdir fails on a STATE that is
        // still there.
        shell("rm -rf " + quoted(state()));
        ASSERT_EQ(as(victim_, "cd " + quoted(shared()) + " && " + c.make), 0) << c.what;
        const auto result = victimStops();
        EXPECT_EQ(result.exitCode, 3) << c.what << ": " << result.errors;
        EXPECT_THAT(result.errors, HasSubstr("morv: the picture could not be kept: " + c.words))
            << c.what;
        // The second case does not make morv itself, and listing a folder that is not there would
        // throw.
        if (std::filesystem::exists(state() + "/morv")) {
            EXPECT_TRUE(regularFilesIn(state() + "/morv").empty()) << c.what;
        }
    }
}

TEST_F(RecoveryAttack, TheVictimsOwnFolderIsPrivateAndItsLinksAreLeftAlone) {
    // A first stop makes the folder.
    auto first = victimStops();
    EXPECT_EQ(first.exitCode, 3) << first.errors;
    const std::string folder = state() + "/morv";
    struct stat status {};
    ASSERT_EQ(::stat(folder.c_str(), &status), 0);
    // The mask 07777 takes in the set-id and sticky bits too, so the mode must be exactly 0700.
    EXPECT_EQ(status.st_mode & 07777, 0700u);
    EXPECT_EQ(status.st_uid, victim_.uid);
    const auto files = regularFilesIn(folder);
    ASSERT_EQ(files.size(), 1u) << first.errors;
    ASSERT_EQ(::stat((folder + "/" + files[0]).c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    EXPECT_EQ(status.st_uid, victim_.uid);
    EXPECT_THAT(first.errors, HasSubstr("the picture is kept in '" + folder + "/" + files[0]));
    // With the first picture gone, the pruning further down starts from the 25 old files and the
    // new one.
    ASSERT_EQ(asVictim("rm " + quoted(folder + "/" + files[0])), 0);

    // The victim's own links at the coming names, and among old pictures, and
    // old pictures enough for the pruning to begin.
    std::string make = "cd " + quoted(folder);
    int i = 0;
    for (const std::string& name : comingNames()) {
        make += " && ln -s " +
                (i++ % 2 == 0 ? quoted(home() + "/precious.txt") : quoted(home() + "/dangling")) +
                " " + name;
    }
    for (int n = 0; n < 25; ++n) {
        make += " && echo old > 2000-01-01-0001" + std::string(n < 10 ? "0" : "") +
                std::to_string(n) + ".mor";
    }
    // By its name this link is older than everything else in the folder, so a pruning that counted
    // links would take it first.
    make += " && ln -s " + quoted(home() + "/precious.txt") + " 1999-01-01-000000.mor";
    ASSERT_EQ(asVictim(make), 0);

    const auto second = victimStops();
    EXPECT_EQ(second.exitCode, 3) << second.errors;
    EXPECT_THAT(second.errors, HasSubstr("the picture is kept in"));
    EXPECT_EQ(readBytes(home() + "/precious.txt"), "precious\n");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(home() + "/dangling")));
    EXPECT_TRUE(std::filesystem::is_symlink(folder + "/1999-01-01-000000.mor"));
    // The 25 old files and the new one make 26, so six must go to leave twenty: 000100 to 000105.
    // The 19 from 000106 to 000124 stay with the new one, and links do not count.
    EXPECT_EQ(regularFilesIn(folder).size(), platform::RecoveryFilesKept);
    EXPECT_THAT(readBytes(folder + "/2000-01-01-000124.mor"), "old\n");
    EXPECT_FALSE(std::filesystem::exists(folder + "/2000-01-01-000105.mor"));
    EXPECT_THAT(second.errors, Not(HasSubstr("could not")));
}

}  // namespace
}  // namespace morv::dialogue

#endif
