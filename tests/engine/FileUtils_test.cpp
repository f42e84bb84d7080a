/*
 * Checks how the engine turns file names into paths and bytes, using real folders and files made
 * under the test's temporary folder. Where a test needs it, the shared FileUtils is pointed at
 * those folders before a path or a file's contents are asked for. That object outlives each test,
 * so the fixture notes its search paths first, then puts them back and clears the writable path
 * before the base fixture deletes the folder.
 */
#include "engine/FileUtils.h"

#include "EngineTestUtil.h"

#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using engine::FileUtils;

class FileUtilsTest : public enginetest::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        saved_ = files().searchPaths();
    }
    void TearDown() override {
        // The base fixture restores search paths only when its own searchResourcesInTempDir()
        // changed them, which these tests never call.
        files().setSearchPaths(saved_);
        files().setWritablePath("");
        EngineTest::TearDown();
    }
    static FileUtils& files() { return FileUtils::getInstance(); }
    // The path comes back without a closing slash. An existing folder is no error, so a second
    // call with the same name just gives its path again.
    std::string dir(const std::string& name) {
        fs::create_directories(tempDir() / name);
        return (tempDir() / name).string();
    }

  private:
    std::vector<std::string> saved_;
};

TEST_F(FileUtilsTest, FirstSearchPathHoldingTheFileWins) {
    std::string a = dir("a"), b = dir("b");
    fs::create_directories(fs::path(b) / "data");
    writeFile("b/data/modle.xml", "from b");
    writeFile("a/only-a.png", "a");
    writeFile("b/only-a.png", "b");
    // One path without a closing slash and one with it: both must join to the file name with
    // exactly one slash.
    files().setSearchPaths({a, b + "/"});

    EXPECT_EQ(files().fullPathForFilename("data/modle.xml"), b + "/data/modle.xml");
    EXPECT_EQ(files().fullPathForFilename("only-a.png"), a + "/only-a.png");
    EXPECT_EQ(files().fullPathForFilename("nowhere.png"), "");
    EXPECT_EQ(files().fullPathForFilename(""), "");
    // A folder of that name is not the file.
    EXPECT_EQ(files().fullPathForFilename("data"), "");

    files().addSearchPath(dir("front"), true);
    // The same name was found in folder a just above, so an answer remembered from that lookup
    // would fail here.
    writeFile("front/only-a.png", "front");
    EXPECT_EQ(files().fullPathForFilename("only-a.png"), dir("front") + "/only-a.png");
    EXPECT_EQ(files().searchPaths().front(), dir("front") + "/");
}

TEST_F(FileUtilsTest, AbsolutePathIsReturnedAsItIs) {
    files().setSearchPaths({dir("x")});
    EXPECT_EQ(files().fullPathForFilename("/no/such/file.png"), "/no/such/file.png");
}

TEST_F(FileUtilsTest, ReadsWholeFilesAndReportsFailures) {
    // The length is given because the second byte is NUL, where a plain C string would stop.
    std::string bytes("a\0b\xff", 4);
    std::string path = writeFile("bin", bytes);
    bool ok = false;
    auto data = files().getFileData(path, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(std::string(data.begin(), data.end()), bytes);
    EXPECT_EQ(files().getStringFromFile(path), bytes);

    std::string empty = writeFile("empty", "");
    ok = false;
    EXPECT_TRUE(files().getFileData(empty, &ok).empty());
    EXPECT_TRUE(ok) << "an empty file is read fine";

    for (const std::string& bad :
         {(tempDir() / "missing").string(), dir("folder"), std::string()}) {
        // The flag starts at the opposite of the expected answer, so a call that leaves it
        // untouched fails.
        ok = true;
        EXPECT_TRUE(files().getFileData(bad, &ok).empty()) << bad;
        EXPECT_FALSE(ok) << bad;
        EXPECT_FALSE(files().isFileExist(bad)) << bad;
    }
}

TEST_F(FileUtilsTest, ReadsFilesLargerThanOneChunk) {
    std::string big(200000, 'q');
    big[199999] = 'z';
    auto data = files().getFileData(writeFile("big", big));
    ASSERT_EQ(data.size(), big.size());
    EXPECT_EQ(data.back(), 'z');
}

TEST_F(FileUtilsTest, WritablePathIsMadeAndEndsWithSlash) {
    std::string target = (tempDir() / "deep" / "er").string();
    files().setWritablePath(target);
    EXPECT_EQ(files().getWritablePath(), target + "/");
    EXPECT_TRUE(fs::is_directory(target));
}

TEST_F(FileUtilsTest, DefaultWritablePathFollowsXdgDataHome) {
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied at once, since setenv below may invalidate the pointer from getenv.
    std::string saved = old ? old : "";
    std::string xdg = dir("xdg");
    setenv("XDG_DATA_HOME", xdg.c_str(), 1);
    files().setWritablePath("");
    EXPECT_EQ(files().getWritablePath(), xdg + "/sortfall/");
    EXPECT_TRUE(fs::is_directory(xdg + "/sortfall"));

    // A relative XDG_DATA_HOME is ignored, as the XDG rules say.
    setenv("XDG_DATA_HOME", "relative/dir", 1);
    files().setWritablePath("");
    std::string fallback = files().getWritablePath();
    EXPECT_EQ(fallback.find("relative"), std::string::npos) << fallback;
    EXPECT_NE(fallback.find("sortfall/"), std::string::npos) << fallback;

    // A variable that was unset is unset again, not left as an empty string.
    if (old) {
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }
}

}  // namespace
