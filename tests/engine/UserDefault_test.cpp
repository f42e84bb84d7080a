/*
 * Exercises the integer settings store against a real file in a folder under tempDir(). Values are
 * set, flushed to UserDefault.xml and read back after reset(), which drops what is in memory so
 * that the file decides the result. The store is one instance shared by the whole process, so the
 * fixture resets it around each test. Files that do not parse are expected to move to a name
 * starting with UserDefault.xml.bad-, which keptAside() collects.
 */
#include "engine/UserDefault.h"

#include "EngineTestUtil.h"

#include "engine/FileUtils.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using engine::UserDefault;

class UserDefaultTest : public enginetest::EngineTest {
  protected:
    // The path is set before the reset, so whatever load follows looks in this test's folder.
    void SetUp() override {
        EngineTest::SetUp();
        fs::create_directories(tempDir() / "data");
        engine::FileUtils::getInstance().setWritablePath((tempDir() / "data").string());
        store().reset();
    }
    // The store outlives the test: its values and path are cleared here so that neither reaches
    // the next one.
    void TearDown() override {
        store().reset();
        engine::FileUtils::getInstance().setWritablePath("");
        EngineTest::TearDown();
    }
    static UserDefault& store() { return UserDefault::getInstance(); }
    fs::path settingsFile() { return tempDir() / "data" / "UserDefault.xml"; }
    std::vector<fs::path> keptAside() {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(tempDir() / "data")) {
            // With start position 0, rfind can match only at the front, so this is a prefix test.
            if (e.path().filename().string().rfind("UserDefault.xml.bad-", 0) == 0)
                out.push_back(e.path());
        }
        return out;
    }
    // Binary mode keeps the bytes unchanged, so the result can be compared exactly with what was
    // written.
    static std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(UserDefaultTest, ValuesSurviveFlushAndReload) {
    EXPECT_EQ(store().getIntegerForKey("WORDMODLELV", 0), 0);
    EXPECT_EQ(store().getIntegerForKey("WordModleMaxLv", 5), 5) << "the default when missing";
    store().setIntegerForKey("WORDMODLELV", 3);
    // The lowest int is written as a subtraction because 2147483648 does not fit an int.
    store().setIntegerForKey("WordModleMaxLv1", -2147483647 - 1);
    store().setIntegerForKey("odd <key> & \"quotes\"", 2147483647);
    ASSERT_TRUE(store().flush());

    store().reset();
    EXPECT_EQ(store().getIntegerForKey("WORDMODLELV", 0), 3);
    EXPECT_EQ(store().getIntegerForKey("WordModleMaxLv1", 0), -2147483647 - 1);
    EXPECT_EQ(store().getIntegerForKey("odd <key> & \"quotes\"", 0), 2147483647);
    EXPECT_EQ(store().getIntegerForKey("never set", 9), 9);
}

TEST_F(UserDefaultTest, KeysTheFileCannotHoldAreRefusedSoTheFileStaysReadable) {
    store().setIntegerForKey("good", 1);
    // The length 6 is needed for the second key: without it the string would end at the zero byte
    // and be the valid key "nul".
    for (const std::string& bad : {std::string("tab\there"), std::string("nul\0in", 6),
                                   std::string("\xff\xfe latin"), std::string("del\x7f")}) {
        store().setIntegerForKey(bad, 2);
        EXPECT_EQ(store().getIntegerForKey(bad, -1), -1);
    }
    // One line for each of the four refused sets; looking the same keys up adds none.
    EXPECT_EQ(logCount("settings key refused"), 4);
    store().setIntegerForKey("unicode \xc3\xa9t\xc3\xa9", 3);
    ASSERT_TRUE(store().flush());
    store().reset();
    EXPECT_EQ(store().getIntegerForKey("good", 0), 1);
    EXPECT_EQ(store().getIntegerForKey("unicode \xc3\xa9t\xc3\xa9", 0), 3);
    EXPECT_TRUE(keptAside().empty());
}

TEST_F(UserDefaultTest, SetBeforeReadKeepsOtherKeysOfTheFile) {
    store().setIntegerForKey("a", 1);
    ASSERT_TRUE(store().flush());
    store().reset();
    store().setIntegerForKey("b", 2);  // first call after reset: the file must be read
    // Had the set not loaded the file first, this flush would write b alone and a would read back
    // as 0.
    ASSERT_TRUE(store().flush());
    store().reset();
    EXPECT_EQ(store().getIntegerForKey("a", 0), 1);
    EXPECT_EQ(store().getIntegerForKey("b", 0), 2);
}

TEST_F(UserDefaultTest, FlushReplacesTheFileAndLeavesNoTemporary) {
    store().setIntegerForKey("k", 1);
    ASSERT_TRUE(store().flush());
    auto before = fs::status(settingsFile());
    store().setIntegerForKey("k", 2);
    ASSERT_TRUE(store().flush());
    EXPECT_TRUE(fs::exists(before) && fs::is_regular_file(settingsFile()));
    // Anything beside the settings file fails here, a file kept aside as well as a temporary one.
    for (const auto& e : fs::directory_iterator(tempDir() / "data")) {
        EXPECT_EQ(e.path().filename(), "UserDefault.xml") << "left behind: " << e.path();
    }
    store().reset();
    EXPECT_EQ(store().getIntegerForKey("k", 0), 2);
}

TEST_F(UserDefaultTest, FlushFailureIsReportedAndOldFileStays) {
    store().setIntegerForKey("k", 1);
    ASSERT_TRUE(store().flush());
    // A folder where the temporary file must go makes the write fail.
    fs::create_directories(tempDir() / "data" / "UserDefault.xml.tmp");
    store().setIntegerForKey("k", 2);
    EXPECT_FALSE(store().flush());
    EXPECT_EQ(logCount("cannot save settings file"), 1);
    fs::remove(tempDir() / "data" / "UserDefault.xml.tmp");
    // The reset drops the unsaved 2, so the 1 read next must come from the first flush.
    store().reset();
    EXPECT_EQ(store().getIntegerForKey("k", 0), 1);
}

TEST_F(UserDefaultTest, UnreadableFileIsKeptAsideAndDefaultsUsed) {
    const struct {
        const char* what;
        std::string content;
    } cases[] = {
        {"not xml", "\x01\x02garbage"},
        {"empty", ""},
        {"truncated", "<?xml version=\"1.0\"?><settings><entry key=\"a\" value=\"1\"/>"},
        {"other root", "<?xml version=\"1.0\"?><plist><entry key=\"a\" value=\"1\"/></plist>"},
        {"value not a number", "<settings><entry key=\"a\" value=\"12x\"/></settings>"},
        {"value out of range", "<settings><entry key=\"a\" value=\"99999999999\"/></settings>"},
        {"missing value", "<settings><entry key=\"a\"/></settings>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder and the log are shared by the cases, so both are emptied for the counts of
        // one below.
        for (const auto& p : keptAside()) fs::remove(p);
        logLines.clear();
        // The unnamed stream closes at the end of this statement, so the content is on disk before
        // the store reads it.
        std::ofstream(settingsFile(), std::ios::binary) << c.content;
        store().reset();

        // Several cases hold a readable a="1" in a damaged file; getting 42 shows that no part of
        // such a file is used.
        EXPECT_EQ(store().getIntegerForKey("a", 42), 42);
        auto aside = keptAside();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(read(aside[0]), c.content) << "the bad file is kept as it was";
        EXPECT_FALSE(fs::exists(settingsFile()));
        EXPECT_EQ(logCount("UserDefault.xml"), 1);

        // The store works on: a flush writes a fresh, readable file.
        store().setIntegerForKey("a", 7);
        ASSERT_TRUE(store().flush());
        store().reset();
        EXPECT_EQ(store().getIntegerForKey("a", 0), 7);
        fs::remove(settingsFile());
    }
}

TEST_F(UserDefaultTest, SecondBadFileDoesNotOverwriteTheFirstKeptAside) {
    for (const char* content : {"bad one", "bad two"}) {
        std::ofstream(settingsFile(), std::ios::binary) << content;
        store().reset();
        // The value does not matter: the read makes the store load the bad file and move it aside.
        store().getIntegerForKey("a", 0);
    }
    auto aside = keptAside();
    ASSERT_EQ(aside.size(), 2u);
    // Directory order is unspecified, so the contents are compared as a set.
    std::set<std::string> contents{read(aside[0]), read(aside[1])};
    EXPECT_EQ(contents, (std::set<std::string>{"bad one", "bad two"}));
}

}  // namespace
