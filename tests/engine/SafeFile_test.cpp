// Keeping a damaged file aside and replacing a file, against real files in a
// temporary folder: a file already kept aside is never renamed over, not even
// one that appears while a free name is being sought, and a folder that cannot
// be synced after a replacement is one warning, not a failed save.

#include "engine/SafeFile.h"

#include "EngineTestUtil.h"
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

namespace fs = std::filesystem;

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string asideBase(const fs::path& path, std::time_t t) {
    return path.string() + ".bad-" + std::to_string(static_cast<long long>(t));
}

class SafeFileTest : public enginetest::EngineTest {};

// The first free name after the time: the bare one, or "-N" after the names
// kept before; the files already there keep their bytes.
TEST_F(SafeFileTest, KeepAsideTakesTheFirstFreeNameAndReplacesNone) {
    for (const int taken : {0, 1, 3}) {
        SCOPED_TRACE(std::to_string(taken) + " names taken");
        const fs::path folder = tempDir() / ("taken-" + std::to_string(taken));
        fs::create_directories(folder);
        const fs::path path = folder / "save";
        const std::time_t now = std::time(nullptr);
        std::vector<std::string> planted;
        for (std::time_t t : {now, now + 1}) {  // the second may turn meanwhile
            for (int i = 0; i < taken; ++i) {
                const std::string base = asideBase(path, t);
                planted.push_back(i == 0 ? base : base + "-" + std::to_string(i));
                writeText(planted.back(), "kept before");
            }
        }
        writeText(path, "damaged");
        std::string error;
        const std::string aside = engine::keepFileAside(path.string(), &error);
        ASSERT_FALSE(aside.empty()) << error;
        const auto firstFree = [&](std::time_t t) {
            const std::string base = asideBase(path, t);
            return taken == 0 ? base : base + "-" + std::to_string(taken);
        };
        EXPECT_TRUE(aside == firstFree(now) || aside == firstFree(now + 1)) << aside;
        EXPECT_EQ(readText(aside), "damaged");
        EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
        for (const std::string& p : planted) EXPECT_EQ(readText(p), "kept before") << p;
    }
}

// Another writer makes files at the names being sought while the damaged file
// is kept aside: the move itself refuses a taken name, so every file the other
// writer made keeps its bytes and the damaged file lands at a name of its own.
// A look for a free name followed by a plain rename loses that race now and
// then; many rounds make it show.
TEST_F(SafeFileTest, KeepAsideNeverRenamesOverAFileMadeMeanwhile) {
    constexpr int kRounds = 300;
    constexpr int kNames = 64;
    int clobbered = 0;
    for (int round = 0; round < kRounds; ++round) {
        const fs::path folder = tempDir() / std::to_string(round);
        fs::create_directories(folder);
        const fs::path path = folder / "save";
        writeText(path, "damaged " + std::to_string(round));
        const std::string base = asideBase(path, std::time(nullptr));

        std::atomic<bool> ready{false};
        std::atomic<bool> go{false};
        std::atomic<bool> done{false};
        std::vector<std::string> made;  // by the other writer, which wrote its name in it
        std::thread other([&] {
            ready.store(true);
            while (!go.load()) {
            }
            for (int i = 0; i < kNames && !done.load(); ++i) {
                const std::string name = i == 0 ? base : base + "-" + std::to_string(i);
                const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
                if (fd < 0) continue;  // taken by the damaged file
                const bool written =
                    ::write(fd, name.data(), name.size()) == static_cast<ssize_t>(name.size());
                ::close(fd);
                if (written) made.push_back(name);
            }
        });
        while (!ready.load()) {
        }
        go.store(true);  // both start at once
        std::string error;
        const std::string aside = engine::keepFileAside(path.string(), &error);
        done.store(true);
        other.join();

        ASSERT_FALSE(aside.empty()) << error;
        EXPECT_EQ(readText(aside), "damaged " + std::to_string(round));
        EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
        for (const std::string& name : made)
            if (readText(name) != name) ++clobbered;
    }
    EXPECT_EQ(clobbered, 0) << "files renamed over in " << kRounds << " rounds";
}

// Lowers the capabilities that let root past a folder's permission bits, in
// this thread, for as long as it lives (it raises them again after).
class PermissionBitsApply {
  public:
    PermissionBitsApply() {
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        if (::syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        lowered_ = ::syscall(SYS_capset, &header_, lowered) == 0;
    }
    ~PermissionBitsApply() {
        if (lowered_) ::syscall(SYS_capset, &header_, saved_);
    }
    PermissionBitsApply(const PermissionBitsApply&) = delete;
    PermissionBitsApply& operator=(const PermissionBitsApply&) = delete;

  private:
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool lowered_ = false;
};

// A folder that can be written but not read cannot be opened to be synced:
// the replacement stands and is reported, once per folder and error, as a
// warning.
TEST_F(SafeFileTest, FolderThatCannotBeSyncedIsOneWarningAndTheFileIsReplaced) {
    const fs::path first = tempDir() / "write-only";
    const fs::path second = tempDir() / "also-write-only";
    for (const fs::path& folder : {first, second}) {
        fs::create_directories(folder);
        ASSERT_EQ(::chmod(folder.c_str(), 0300), 0);
    }
    bool replaced[3] = {};
    {
        PermissionBitsApply bits;
        const int probe = ::open(first.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (probe >= 0) {
            ::close(probe);
            GTEST_SKIP() << "a folder without read permission opens here";
        }
        replaced[0] = engine::replaceFile((first / "one").string(), "old", 3);
        replaced[1] = engine::replaceFile((first / "one").string(), "newer", 5);
        replaced[2] = engine::replaceFile((second / "two").string(), "other", 5);
    }
    for (const fs::path& folder : {first, second}) ::chmod(folder.c_str(), 0700);
    EXPECT_TRUE(replaced[0] && replaced[1] && replaced[2]);
    EXPECT_EQ(readText(first / "one"), "newer");
    EXPECT_EQ(readText(second / "two"), "other");
    EXPECT_FALSE(fs::exists(fs::symlink_status(first / "one.tmp")));

    const auto line = [](const fs::path& folder, const char* file) {
        return "cannot sync folder " + folder.string() + " after replacing " +
               (folder / file).string() + ": " + std::strerror(EACCES);
    };
    EXPECT_EQ(logLines.size(), 2u);
    EXPECT_EQ(logCount(line(first, "one")), 1);
    EXPECT_EQ(logCount(line(second, "two")), 1);
}

}  // namespace
