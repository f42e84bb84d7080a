// wordtables: checks the editable word lists and writes the game's word tables.
//
//   wordtables check LIST...
//   wordtables generate OUTDIR SEASON1 SEASON2
//
// generate checks first and writes nothing when a list is refused. It writes
// modle.xml, modledetailsinfo.xml and modledetailsinfo1.xml for the first
// season and modle1.xml, modledetailsinfo2.xml and modledetailsinfo3.xml for
// the second. Exit status 1 with one "file:line: message" per fault.

#include "WordList.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

bool writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

int usage() {
    std::fprintf(
        stderr,
        "usage: wordtables check LIST...\n       wordtables generate OUTDIR SEASON1 SEASON2\n");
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
    if (argc < 3) return usage();
    const std::string mode = argv[1];
    if (mode == "check") {
        std::vector<wordlist::Season> seasons;
        return load(std::vector<std::string>(argv + 2, argv + argc), seasons) ? 0 : 1;
    }
    if (mode == "generate" && argc == 5) {
        const std::string dir = argv[2];
        std::vector<wordlist::Season> seasons;
        if (!load({argv[3], argv[4]}, seasons)) return 1;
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
