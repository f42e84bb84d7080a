// wordtables: checks the editable word lists and writes the game's word tables.
//
//   wordtables check LIST...
//   wordtables generate OUTDIR SEASON1 SEASON2
//
// check prints "ok" when every list is sound. generate checks first and writes
// nothing when a list is refused; it makes OUTDIR if needed and writes
// modle.xml, modledetailsinfo.xml and modledetailsinfo1.xml for the first
// season and modle1.xml, modledetailsinfo2.xml and modledetailsinfo3.xml for
// the second. Exit status 1 with one "file:line: message" per fault on the
// error stream, 2 for bad arguments; --help prints the usage.

#include "WordList.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace {

bool writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

constexpr const char* kUsage =
    "usage: wordtables check LIST...\n"
    "       wordtables generate OUTDIR SEASON1 SEASON2\n"
    "check reads the word lists (data-src/words/*.txt) and names each fault by file, line,\n"
    "level and word, or prints \"ok\"; generate checks the two seasons' lists and writes\n"
    "the six word tables of the game into OUTDIR.\n";

int usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

bool load(const std::vector<std::string>& files, std::vector<wordlist::Season>& seasons) {
    std::vector<std::string> errors;
    for (const std::string& file : files) {
        wordlist::Season season;
        if (wordlist::parseFile(file, season, errors)) seasons.push_back(std::move(season));
    }
    wordlist::check(seasons, errors);
    for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
    return errors.empty();
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
    }
    if (argc < 3) return usage();
    const std::string mode = argv[1];
    if (mode == "check") {
        std::vector<wordlist::Season> seasons;
        if (!load(std::vector<std::string>(argv + 2, argv + argc), seasons)) return 1;
        std::printf("ok\n");
        return 0;
    }
    if (mode == "generate" && argc == 5) {
        const std::string dir = argv[2];
        std::vector<wordlist::Season> seasons;
        if (!load({argv[3], argv[4]}, seasons)) return 1;
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        if (ec) {
            std::fprintf(stderr, "wordtables: cannot make %s: %s\n", dir.c_str(),
                         ec.message().c_str());
            return 1;
        }
        const char* names[2][3] = {
            {"modle.xml", "modledetailsinfo.xml", "modledetailsinfo1.xml"},
            {"modle1.xml", "modledetailsinfo2.xml", "modledetailsinfo3.xml"}};
        for (int s = 0; s < 2; ++s) {
            const wordlist::Tables t = wordlist::generate(seasons[static_cast<std::size_t>(s)]);
            const std::string texts[3] = {t.levels, t.words[0], t.words[1]};
            for (int f = 0; f < 3; ++f) {
                const std::string path = dir + "/" + names[s][f];
                if (!writeFile(path, texts[f])) {
                    std::fprintf(stderr, "wordtables: cannot write %s\n", path.c_str());
                    return 1;
                }
            }
        }
        return 0;
    }
    return usage();
}
