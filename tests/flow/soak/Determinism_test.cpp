// The same script with the same clock, run twice by the real game program,
// gives the same scene dumps, the same audio requests and the same log, and
// its dumps and audio requests are those of the committed golden file, which
// the debug and the release build both meet (scripts/test runs this test in
// a release build too). After a change that moves, adds or renames what the
// session shows, write the golden anew and review its diff:
//     SORTFALL_UPDATE_GOLDEN=1 ctest --preset dev -R Determinism

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Logo, main menu, the level map, the first level of season 1 with its guide,
// words swiped to both sides, the pause window, the shop.
// True when one of the dumps shows the round with words falling.
bool reachedRound(const std::string& out) {
    std::istringstream in(out);
    std::string line;
    bool round = false;
    while (std::getline(in, line)) {
        if (line == "end") round = false;
        if (line.rfind("  GameFighting ", 0) == 0) round = true;
        if (round && line.find("QDungDung ") != std::string::npos &&
            line.find("visible=1") != std::string::npos)
            return true;
    }
    return false;
}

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
    EXPECT_TRUE(reachedRound(out[0])) << "no dump shows a round with words:\n" << out[0];
    EXPECT_NE(out[0].find("music start.wma loop"), std::string::npos);
    EXPECT_FALSE(err[0].empty());  // the verbose log
    EXPECT_EQ(out[0], out[1]);
    EXPECT_EQ(err[0], err[1]);

    const fs::path golden = fs::path(SORTFALL_SOURCE_DIR) / "tests/flow/soak/Determinism.golden";
    const char* update = std::getenv("SORTFALL_UPDATE_GOLDEN");
    if (update != nullptr && std::string(update) == "1") {
        std::ofstream(golden, std::ios::binary) << out[0];
        std::cout << "wrote " << golden.string() << "\n";
    }
    ASSERT_TRUE(fs::exists(golden)) << golden;
    const std::string expected = readText(golden);
    EXPECT_EQ(out[0], expected) << "the session differs from " << golden.string()
                                << "; if the change is meant, write it anew with "
                                   "SORTFALL_UPDATE_GOLDEN=1 and review its diff";
    if (out[0] == expected) fs::remove_all(dir);
}

}  // namespace
