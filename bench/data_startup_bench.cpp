// The data layer's start-up: constructing the managers, reading every table
// (tool times, both word sets) and opening a saved profile, as the
// application's constructor and launch do. Goal: 15 ms or less.

#include "BuildSettings.h"
#include "TableCipher.h"
#include "profile/Player.h"
#include "tables/LoadWordModleXML.h"
#include "tables/PropsInfo.h"
#include "tables/XmlManager.h"
#include <unistd.h>

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

// Set once by setUp and removed at the end of main; res under it holds the tables and save the
// profile.
fs::path g_dir;

// Takes the length explicitly because a string made from the pointer alone would end at the first
// zero byte, or run on past an array without one.
std::string key(const char* bytes, std::size_t n) {
    return std::string(bytes, n);
}

// A resource folder with the built tables; word tables of full size are made
// here when the build has none yet (2 sets x 40 levels x 40 words).
void setUp() {
    // The process id keeps two runs at the same time out of each other's folder.
    g_dir = fs::temp_directory_path() / ("startup-bench-" + std::to_string(::getpid()));
    fs::create_directories(g_dir / "res/data");
    fs::create_directories(g_dir / "save");
    const fs::path built = fs::path(SORTFALL_BUILT_RESOURCES) / "data";
    for (const auto& entry : fs::directory_iterator(built)) {
        fs::copy_file(entry.path(), g_dir / "res/data" / entry.path().filename(),
                      fs::copy_options::overwrite_existing);
    }
    const char* sets[2][3] = {{"modle.xml", "modledetailsinfo.xml", "modledetailsinfo1.xml"},
                              {"modle1.xml", "modledetailsinfo2.xml", "modledetailsinfo3.xml"}};
    for (auto& set : sets) {
        // Only the first file of a set is looked for; when it exists, neither of the set's word
        // files is made.
        if (fs::exists(g_dir / "res/data" / set[0])) continue;
        std::string levels = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<RECORDS>\n";
        // Copied while levels still holds just the header, so all three files open with the same
        // root element.
        std::string words[2] = {levels, levels};
        for (int lv = 0; lv < 40; ++lv) {
            levels += "  <RECORD><num>" + std::to_string(lv + 1) + "</num><ModleKeyWords>Keyword " +
                      std::to_string(lv) +
                      "</ModleKeyWords><canTranslate>0</canTranslate></RECORD>\n";
            for (int w = 0; w < 40; ++w) {
                // Levels 0 to 19 go to the first word file, 20 to 39 to the second. The num runs
                // on across both: level 20, word 0 gives 20 * 40 + 0 + 1 = 801, while smallNum
                // starts again at 1.
                words[lv < 20 ? 0 : 1] +=
                    "  <RECORD><num>" + std::to_string(lv * 40 + w + 1) + "</num><smallNum>" +
                    std::to_string(w + 1) + "</smallNum><checkFlag>" + std::to_string(w % 2) +
                    "</checkFlag><details>word " + std::to_string(w) + "</details></RECORD>\n";
            }
        }
        // Each temporary stream closes at the end of its statement, so the files are complete
        // before anything reads them.
        std::ofstream(g_dir / "res/data" / set[0]) << levels << "</RECORDS>\n";
        std::ofstream(g_dir / "res/data" / set[1]) << words[0] << "</RECORDS>\n";
        std::ofstream(g_dir / "res/data" / set[2]) << words[1] << "</RECORDS>\n";
    }
    engine::FileUtils::getInstance().setSearchPaths({(g_dir / "res").string() + "/"});
    engine::FileUtils::getInstance().setWritablePath((g_dir / "save").string() + "/");
    engine::setLogToStderr(false);
    // A saved profile to open.
    XmlManager xml(key(buildsettings::kTableKey, sizeof buildsettings::kTableKey));
    Player player(reinterpret_cast<const unsigned char*>(buildsettings::kProfileKey),
                  sizeof buildsettings::kProfileKey);
    // BM_DataLayerStartup checks for this same number, so change both together.
    player.setMaxScore(1234);
}

void BM_DataLayerStartup(benchmark::State& state) {
    for (auto _ : state) {
        auto xml = std::make_unique<XmlManager>(
            key(buildsettings::kTableKey, sizeof buildsettings::kTableKey));
        auto props = std::make_unique<PropsInfo>();
        auto words = std::make_unique<LoadWordModleXML>();
        auto player = std::make_unique<Player>(
            reinterpret_cast<const unsigned char*>(buildsettings::kProfileKey),
            static_cast<unsigned>(sizeof buildsettings::kProfileKey));
        words->loadWordXml();
        benchmark::DoNotOptimize(words->getbWordModleVec1().size());
        // Guards against timing a start-up that found nothing: 40 is the level count of the
        // generated tables, 1234 the score setUp saved.
        if (words->getbWordModleVec().size() != 40 || player->getMaxScore() != 1234) {
            state.SkipWithError("tables or profile missing");
        }
        state.PauseTiming();  // tearing down saves the profile; not part of start-up
        // Reset by hand while the clock is paused; left to the end of the loop body, the
        // destructors would run after ResumeTiming and be counted.
        xml.reset();
        props.reset();
        player.reset();
        words.reset();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_DataLayerStartup)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Runs once before any timing, so copying and generating the tables is not measured.
    setUp();
    benchmark::RunSpecifiedBenchmarks();
    std::error_code ec;
    // With an error code this overload reports a failed removal without throwing, so leftovers do
    // not fail the run.
    fs::remove_all(g_dir, ec);
    benchmark::Shutdown();
    return 0;
}
