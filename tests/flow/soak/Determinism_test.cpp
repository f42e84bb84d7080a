// The same script with the same clock, run twice by the real game program,
// gives the same scene dumps, the same audio requests and the same log.

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Logo, main menu, the level map, the first level of season 1 with its guide,
// words swiped to both sides, the pause window, the shop.
constexpr const char* kScript = R"(frames 120
dump
tap 365 320
frames 30
tap 318 52
frames 30
dump
tap 125 175
frames 40
dump
tap 560 848
frames 20
frames 200
swipe 320 900 40 860
frames 60
swipe 320 800 600 760
frames 60
down 320 700
frames 5
up 320 700
frames 300
clock +3
frames 120
dump
back
frames 20
dump
tap 250 593
frames 30
dump
back
frames 30
audio
)";

TEST(Determinism, SameScriptSameClockSameSession) {
    const fs::path dir =
        fs::temp_directory_path() / ("sortfall-determinism-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path script = dir / "session.txt";
    std::ofstream(script) << kScript;
    std::string out[2], err[2];
    for (int run = 0; run < 2; ++run) {
        const fs::path data = dir / "data";
        fs::remove_all(data);
        fs::create_directories(data);
        const fs::path o = dir / ("out" + std::to_string(run));
        const fs::path e = dir / ("err" + std::to_string(run));
        const std::string command = std::string(SORTFALL_GAME) +
                                    " --headless --verbose --clock 1700000000 --data-dir " +
                                    data.string() + " --script " + script.string() + " > " +
                                    o.string() + " 2> " + e.string();
        ASSERT_EQ(std::system(command.c_str()), 0) << readText(e);
        out[run] = readText(o);
        err[run] = readText(e);
    }
    EXPECT_NE(out[0].find("end\n"), std::string::npos);
    EXPECT_NE(out[0].find("music start.wma loop"), std::string::npos);
    EXPECT_FALSE(err[0].empty());  // the verbose log
    EXPECT_EQ(out[0], out[1]);
    EXPECT_EQ(err[0], err[1]);
    fs::remove_all(dir);
}

}  // namespace
