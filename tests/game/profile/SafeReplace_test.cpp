// The save file and the settings file are replaced the same careful way: a
// temporary file left by a killed run never lends its mode to the new file,
// a symlink planted in its place is never followed, and a leftover is cleared
// when the file is first read.

#include "GameTestUtil.h"
#include "profile/Player.h"
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/SafeFile.h"
#include "engine/UserDefault.h"

#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>

namespace {

namespace fs = std::filesystem;

class SafeReplaceTest : public gametest::DataTest {
  protected:
    struct Target {
        const char* name;
        const char* file;
        std::function<void()> readOnly;  // first read: clears a leftover
        std::function<bool()> save;
    };
    std::vector<Target> targets() {
        return {
            {"profile", "game.db",
             [] {
                 Player p(reinterpret_cast<const unsigned char*>(gametest::profileKey().data()),
                          static_cast<unsigned>(gametest::profileKey().size()));
             },
             [] {
                 Player p(reinterpret_cast<const unsigned char*>(gametest::profileKey().data()),
                          static_cast<unsigned>(gametest::profileKey().size()));
                 return p.saveData();
             }},
            {"settings", "UserDefault.xml",
             [] {
                 engine::UserDefault::getInstance().reset();
                 engine::UserDefault::getInstance().getIntegerForKey("k", 0);
             },
             [] {
                 engine::UserDefault::getInstance().reset();
                 engine::UserDefault::getInstance().setIntegerForKey("k", 7);
                 return engine::UserDefault::getInstance().flush();
             }},
        };
    }
    static mode_t modeOf(const std::string& path) {
        struct stat st {};
        EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
        return st.st_mode;
    }
};

TEST_F(SafeReplaceTest, LeftoverTemporaryFileLendsNoMode) {
    for (const Target& t : targets()) {
        SCOPED_TRACE(t.name);
        const std::string path = saveDir() + t.file;
        gametest::writeText(path + ".tmp", "left by a killed run");
        ASSERT_EQ(::chmod((path + ".tmp").c_str(), 0644), 0);
        ASSERT_TRUE(t.save());
        EXPECT_TRUE(S_ISREG(modeOf(path)));
        EXPECT_EQ(modeOf(path) & 0777, 0600u);
        EXPECT_FALSE(fs::exists(fs::symlink_status(path + ".tmp")));
    }
}

TEST_F(SafeReplaceTest, SymlinkInPlaceOfTheTemporaryFileIsNotFollowed) {
    for (const Target& t : targets()) {
        SCOPED_TRACE(t.name);
        const std::string path = saveDir() + t.file;
        const std::string victim = (dir_ / (std::string("victim-") + t.name)).string();
        gametest::writeText(victim, "not yours");
        fs::create_symlink(victim, path + ".tmp");
        ASSERT_TRUE(t.save());
        EXPECT_EQ(gametest::readBytes(victim).size(), 9u);  // untouched
        EXPECT_TRUE(S_ISREG(modeOf(path)));
        EXPECT_EQ(modeOf(path) & 0777, 0600u);
    }
}

TEST_F(SafeReplaceTest, LeftoverIsClearedWhenTheFileIsFirstRead) {
    for (const Target& t : targets()) {
        SCOPED_TRACE(t.name);
        const std::string path = saveDir() + t.file;
        gametest::writeText(path + ".tmp", "half a save");
        t.readOnly();
        EXPECT_FALSE(fs::exists(fs::symlink_status(path + ".tmp")));
    }
}

// A save that cannot be written says so once per kind of failure; the game
// goes on and the old file stays as it was, or, on a first save, there is no
// old file and the line says nothing is saved. A file-size limit stands in for
// a full disk (it stops root too, unlike a read-only folder).
TEST_F(SafeReplaceTest, FailedSaveIsLoggedOnceAndKeepsTheOldFile) {
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    for (const bool hadCopy : {false, true}) {
        for (const Target& t : targets()) {
            SCOPED_TRACE(std::string(t.name) + (hadCopy ? ", saved before" : ", first save"));
            const std::string path = saveDir() + t.file;
            if (hadCopy) {
                ASSERT_TRUE(t.save());
            }
            ASSERT_EQ(fs::exists(path), hadCopy);
            const std::vector<unsigned char> before = gametest::readBytes(path);
            struct rlimit tiny = saved;
            tiny.rlim_cur = 8;
            ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
            clearLines();
            const bool first = t.save();
            const bool second = t.save();
            ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &saved), 0);
            EXPECT_FALSE(first);
            EXPECT_FALSE(second);
            const std::string outcome =
                hadCopy ? "the old copy is kept" : "there is no earlier copy, so nothing is saved";
            int failures = 0;
            for (const std::string& line : lines()) {
                if (line.find("cannot save") == std::string::npos) continue;
                ++failures;
                EXPECT_NE(line.find(outcome), std::string::npos) << line;
            }
            EXPECT_EQ(failures, 1);
            EXPECT_EQ(fs::exists(path), hadCopy);
            EXPECT_EQ(gametest::readBytes(path), before);
            EXPECT_FALSE(fs::exists(path + ".tmp"));
        }
    }
    std::signal(SIGXFSZ, oldHandler);
}

}  // namespace

std::unique_ptr<Player> openProfile() {
    return std::make_unique<Player>(
        reinterpret_cast<const unsigned char*>(gametest::profileKey().data()),
        static_cast<unsigned>(gametest::profileKey().size()));
}

// Saves handed to the writer thread land in the order given, and never after
// a later save: a profile opened next, or a save made in the foreground, waits
// for them.
TEST_F(SafeReplaceTest, BackgroundSavesLandInOrderAndBeforeAnyLaterSave) {
    constexpr unsigned kCard = 4242;
    {
        std::unique_ptr<Player> writer = openProfile();
        for (int i = 0; i < 30; ++i) {
            writer->addProps(kCard, 1);
            writer->saveDataInBackground();
        }
        std::unique_ptr<Player> reader = openProfile();  // no wait of its own
        EXPECT_EQ(reader->getPropsNum(kCard), 30u);
        // One more in the background, then one in the foreground: the
        // foreground one is what stays.
        writer->addProps(kCard, 1);
        writer->saveDataInBackground();
        writer->addProps(kCard, 1);
        EXPECT_TRUE(writer->saveData());
        std::unique_ptr<Player> after = openProfile();
        EXPECT_EQ(after->getPropsNum(kCard), 32u);
        // Each profile saves as it goes, the writer (with the most) last.
    }
    engine::finishBackgroundWrites();
    std::unique_ptr<Player> last = openProfile();
    EXPECT_EQ(last->getPropsNum(kCard), 32u);
    EXPECT_FALSE(fs::exists(saveDir() + "game.db.tmp"));
}

// A background save that cannot be written says so once, as a foreground one
// does, and the old file stays as it was.
TEST_F(SafeReplaceTest, FailedBackgroundSaveIsLoggedOnceAndKeepsTheOldFile) {
    const std::string path = saveDir() + "game.db";
    std::unique_ptr<Player> player = openProfile();
    ASSERT_TRUE(player->saveData());
    const std::vector<unsigned char> before = gametest::readBytes(path);
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit tiny = saved;
    tiny.rlim_cur = 8;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
    clearLines();
    player->addProps(7, 1);
    player->saveDataInBackground();
    engine::finishBackgroundWrites();
    player->saveDataInBackground();
    engine::finishBackgroundWrites();
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &saved), 0);
    std::signal(SIGXFSZ, oldHandler);
    int failures = 0;
    for (const std::string& line : lines()) {
        if (line.find("cannot save the profile") == std::string::npos) continue;
        ++failures;
        EXPECT_NE(line.find("the old copy is kept"), std::string::npos) << line;
    }
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(gametest::readBytes(path), before);
    EXPECT_FALSE(fs::exists(path + ".tmp"));
}

// The settings store writes on the writer thread as the profile does: the
// file read next has the newest values, and a foreground flush lands last.
TEST_F(SafeReplaceTest, BackgroundSettingsFlushesLandBeforeTheNextRead) {
    engine::UserDefault& settings = engine::UserDefault::getInstance();
    settings.reset();
    for (int i = 1; i <= 20; ++i) {
        settings.setIntegerForKey("reached", i);
        settings.flushInBackground();
    }
    settings.reset();  // the next read is the file's
    EXPECT_EQ(settings.getIntegerForKey("reached", 0), 20);
    settings.setIntegerForKey("reached", 21);
    settings.flushInBackground();
    settings.setIntegerForKey("reached", 22);
    EXPECT_TRUE(settings.flush());
    engine::finishBackgroundWrites();
    settings.reset();
    EXPECT_EQ(settings.getIntegerForKey("reached", 0), 22);
    EXPECT_FALSE(fs::exists(saveDir() + "UserDefault.xml.tmp"));
}
