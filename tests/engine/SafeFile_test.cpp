// Keeping a damaged file aside, against real files in a temporary folder: a
// file already kept aside is never renamed over, not even one that appears
// while a free name is being sought.

#include "engine/SafeFile.h"

#include "EngineTestUtil.h"
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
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

}  // namespace
