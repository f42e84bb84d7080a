/*
 * Turns a word list into the XML tables in three steps: parse builds a Season from the text, check
 * compares seasons with the rules, and generate writes the XML. Faults are appended to the
 * caller's errors vector and do not stop the work, so one run reports as many as it can. Words and
 * levels carry their source line from parse so that check can still point into the list. generate
 * looks at no errors itself; the caller has to see that the vector is empty first.
 */
#include "WordList.h"

#include <cctype>
#include <fstream>
#include <map>
#include <sstream>

namespace wordlist {

namespace {

// Moves both ends inward until they meet a non-space; a text of spaces only gives an empty one.
// The cast to unsigned char matters, since the ctype functions are undefined for negative values,
// which UTF-8 bytes can be in a plain char.
std::string trim(const std::string& s) {
    std::size_t b = 0;
    std::size_t e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Characters of a UTF-8 text: bytes that do not continue a sequence.
int utf8Length(const std::string& s) {
    int n = 0;
    for (char c : s) {
        // Continuation bytes have the form 10xxxxxx, so an accented letter stored as C3 A9 counts
        // once.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    }
    return n;
}

// check cuts the final two characters off this prefix where it needs the bare "file:line", so the
// ending must stay exactly two long.
std::string where(const std::string& file, int line) {
    return file + ":" + std::to_string(line) + ": ";
}

// Covers what element content needs; quotes pass unchanged, so the result is not fit for an
// attribute value.
std::string escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

bool parseInt(const std::string& s, int& out) {
    // Nine digits reach at most 999999999, which fits a 32-bit int, so stoi below cannot throw.
    // Signs and inner spaces are refused by the digit test, and out stays untouched on failure.
    if (s.empty() || s.size() > 9) return false;
    for (char c : s) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    }
    out = std::stoi(s);
    return true;
}

}  // namespace

Season parse(const std::string& file, const std::string& text, std::vector<std::string>& errors) {
    Season season;
    season.file = file;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        // Trimming also removes the carriage return that a CRLF file leaves at the end of each
        // line.
        const std::string line = trim(raw);
        if (line.empty() || line[0] == '#') continue;
        // The space after "level" is required: "level3: Fruit" falls through and is reported as a
        // bad word line.
        if (line.rfind("level", 0) == 0 && line.size() > 5 &&
            std::isspace(static_cast<unsigned char>(line[5]))) {
            const std::size_t colon = line.find(':');
            int number = 0;
            // In "level 3: Fruit" the colon is at 7, so two characters from 5 are taken and
            // trimmed to "3". The space at index 5 puts any colon at 6 or later, so the length
            // cannot go negative.
            if (colon == std::string::npos || !parseInt(trim(line.substr(5, colon - 5)), number)) {
                errors.push_back(where(file, lineNo) +
                                 "a level starts with 'level N: KEYWORD', for example "
                                 "'level 3: Fruit'");
                continue;
            }
            Level level;
            level.number = number;
            level.keyword = trim(line.substr(colon + 1));
            level.line = lineNo;
            if (level.keyword.empty())
                errors.push_back(where(file, lineNo) + "level " + std::to_string(number) +
                                 " has no keyword after the colon");
            // The expected number comes from the position in the list. A misnumbered level is
            // still stored below, so its words have a home and later levels are judged by
            // position: after 1, 3 the next one should be 3.
            const int expected = static_cast<int>(season.levels.size()) + 1;
            if (number != expected) {
                errors.push_back(where(file, lineNo) + "level " + std::to_string(number) +
                                 " should be level " + std::to_string(expected) +
                                 ": number the levels in order from 1");
            }
            if (expected > kMaxLevels) {
                errors.push_back(where(file, lineNo) + "a season holds at most " +
                                 std::to_string(kMaxLevels) + " levels; level " +
                                 std::to_string(number) + " is one too many");
            }
            season.levels.push_back(std::move(level));
            continue;
        }
        // <smallNum> <+|-> <word>
        std::size_t i = 0;
        while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) ++i;
        Word word;
        word.line = lineNo;
        // i ends up just past the number and j on the sign: for "7 + pear" i is 1, j is 2, and the
        // word is what follows index 2.
        std::size_t j = i;
        while (j < line.size() && std::isspace(static_cast<unsigned char>(line[j]))) ++j;
        // j == i means no space between number and sign, so "7+ pear" is refused; "7 +pear"
        // passes, as the word is trimmed anyway. The length test must come before line[j] is read.
        if (i == 0 || j == i || j >= line.size() || (line[j] != '+' && line[j] != '-') ||
            !parseInt(line.substr(0, i), word.smallNum)) {
            errors.push_back(where(file, lineNo) +
                             "a word line is '<number> <+ or -> <word>', for example ' 7 + pear'");
            continue;
        }
        word.belongs = line[j] == '+';
        word.text = trim(line.substr(j + 1));
        if (word.text.empty()) {
            errors.push_back(where(file, lineNo) + "the word is missing after the + or -");
            continue;
        }
        // back() below needs at least one level. Words under a rejected level line land here, or
        // in the level before it if there is one.
        if (season.levels.empty()) {
            errors.push_back(where(file, lineNo) +
                             "a word before the first 'level N: KEYWORD' line");
            continue;
        }
        season.levels.back().words.push_back(std::move(word));
    }
    return season;
}

// True means only that the file was opened; faults in its content are found in errors. On false,
// season keeps its old value.
bool parseFile(const std::string& file, Season& season, std::vector<std::string>& errors) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        errors.push_back(file + ": cannot read");
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    season = parse(file, text.str(), errors);
    return true;
}

namespace {

// "level 3 (Fruit)", how an editor finds a level in the list.
std::string levelName(const Level& level) {
    return "level " + std::to_string(level.number) + " (" + level.keyword + ")";
}

std::string quoted(const std::string& word) {
    return "'" + word + "'";
}

// Keywords of the levels whose words are people or figures (gods) named by
// their names. A name may stand in at most kMaxPeopleLevels of these levels
// over all the lists, so that the same few names do not come round level
// after level. Compared without regard to case.
const char* const kPeopleKeywords[] = {
    "Writers",   "Poets",      "Painters",   "Artists",    "Sculptors",     "Composers",
    "Musicians", "Scientists", "Inventors",  "Explorers",  "Philosophers",  "Kings",
    "Queens",    "Greek gods", "Roman gods", "Norse gods", "Egyptian gods",
};

// The whole keyword must match, in any case: "greek GODS" counts, "Gods" does not.
bool isPeopleKeyword(const std::string& keyword) {
    const std::string k = lower(keyword);
    for (const char* p : kPeopleKeywords) {
        if (k == lower(p)) return true;
    }
    return false;
}

bool isUpper(char c) {
    return std::isupper(static_cast<unsigned char>(c)) != 0;
}
bool isLower(char c) {
    return std::islower(static_cast<unsigned char>(c)) != 0;
}

// The capitalisation rule for words. A common noun is lower case all through
// ("apple", "sea lion", "can-can"). A name, or a word that starts with one,
// has a capital first; its other parts (split at spaces and hyphens) each
// start with a capital or are lower case ("Van Gogh", "Leonardo da Vinci",
// "Komodo dragon", "T-shirt", "McCartney"). No part is in ALL CAPS. Refused:
// "NASA", "iPod", "sea Lion", "van Gogh". Returns the offending part, or an
// empty text.
std::string badlyCapitalised(const std::string& word) {
    // Decided once from the first letter of the whole word, then applied to each part.
    const bool name = !word.empty() && isUpper(word[0]);
    auto bad = [name](const std::string& p) {
        int upper = 0;
        int lowerCount = 0;
        for (char c : p) {
            upper += isUpper(c) ? 1 : 0;
            lowerCount += isLower(c) ? 1 : 0;
        }
        // Lets "da" in "Leonardo da Vinci" pass, and returns before p[0] is read for the empty
        // part that a double hyphen leaves.
        if (upper == 0) return false;
        if (!name || !isUpper(p[0])) return true;  // a capital in a common noun
        // Two capitals are needed for the refusal, so the "T" of "T-shirt" passes, and "McCartney"
        // passes because it has lower-case letters too.
        return upper >= 2 && lowerCount == 0;      // ALL CAPS
    };
    std::string part;
    // Runs one step past the end so that the last part is tested as well; the size test comes
    // first and keeps word[i] in range.
    for (std::size_t i = 0; i <= word.size(); ++i) {
        if (i == word.size() || word[i] == ' ' || word[i] == '-') {
            if (bad(part)) return part;
            part.clear();
        } else {
            part += word[i];
        }
    }
    return {};
}

bool isName(const std::string& word) {
    return !word.empty() && isUpper(word[0]);
}

}  // namespace

// Keeps two scopes of memory: marks and peopleLevels live through all the seasons and catch
// conflicts between lists, while words and numbers start afresh in each level. The order of
// seasons decides which place counts as the first and which one gets the message. The maps hold
// pointers into seasons, which stays unchanged throughout.
void check(const std::vector<Season>& seasons, std::vector<std::string>& errors) {
    struct Seen {
        bool belongs;
        std::string at;  // file:line
    };
    // keyword -> word -> first mark seen
    std::map<std::string, std::map<std::string, Seen>> marks;
    // name (lower case) -> the people levels it stands in, as "file:line (level N, Keyword)"
    std::map<std::string, std::vector<std::string>> peopleLevels;
    for (const Season& season : seasons) {
        // Starts again for each list, so the last level of one season and the first of the next
        // may share a keyword.
        const Level* previous = nullptr;
        for (const Level& level : season.levels) {
            const std::string name = levelName(level);
            const std::string at = where(season.file, level.line) + name;
            if (const int chars = utf8Length(level.keyword); chars > kMaxKeywordChars) {
                errors.push_back(at + ": the keyword has " + std::to_string(chars) +
                                 " characters; a keyword may have at most " +
                                 std::to_string(kMaxKeywordChars));
            }
            // Empty keywords are left out, since parse has already reported them.
            if (previous != nullptr && !level.keyword.empty() &&
                lower(previous->keyword) == lower(level.keyword)) {
                errors.push_back(at + ": the same keyword as level " +
                                 std::to_string(previous->number) +
                                 " just before it; put another level between them");
            }
            previous = &level;
            if (static_cast<int>(level.words.size()) != kWordsPerLevel) {
                errors.push_back(at + " has " + std::to_string(level.words.size()) +
                                 " words; each level needs exactly " +
                                 std::to_string(kWordsPerLevel));
            }
            const bool people = isPeopleKeyword(level.keyword);
            int yes = 0;
            std::map<std::string, const Word*> words;
            std::map<int, const Word*> numbers;
            // The reference stays valid while marks grows, because std::map does not move its
            // elements.
            auto& keywordMarks = marks[lower(level.keyword)];
            for (const Word& word : level.words) {
                const std::string wat = where(season.file, word.line) + name + ": ";
                yes += word.belongs ? 1 : 0;
                const std::string key = lower(word.text);
                // emplace leaves an existing entry alone, so words[key] still points to the first
                // occurrence for the message. The key is lower case: "Apple" and "apple" are the
                // same word.
                const bool fresh = words.emplace(key, &word).second;
                if (!fresh) {
                    errors.push_back(wat + quoted(word.text) + " is there twice (first at line " +
                                     std::to_string(words[key]->line) + ")");
                }
                if (auto [first, freshNumber] = numbers.emplace(word.smallNum, &word);
                    !freshNumber) {
                    errors.push_back(wat + "number " + std::to_string(word.smallNum) +
                                     " is given to two words, " + quoted(first->second->text) +
                                     " (line " + std::to_string(first->second->line) + ") and " +
                                     quoted(word.text));
                }
                if (const int chars = utf8Length(word.text); chars > kMaxWordTotalChars) {
                    errors.push_back(wat + quoted(word.text) + " has " + std::to_string(chars) +
                                     " characters; a word may have at most " +
                                     std::to_string(kMaxWordTotalChars) + " in all");
                }
                // Splits at white space only, so a hyphenated word counts as one part here, unlike
                // in badlyCapitalised: "can-can" has 7 characters.
                std::istringstream parts(word.text);
                std::string part;
                while (parts >> part) {
                    if (const int letters = utf8Length(part); letters > kMaxWordChars) {
                        errors.push_back(wat + quoted(part) + " has " + std::to_string(letters) +
                                         " letters; a word may have at most " +
                                         std::to_string(kMaxWordChars) +
                                         " (split it with a space or pick a shorter one)");
                    }
                }
                if (const std::string badPart = badlyCapitalised(word.text); !badPart.empty()) {
                    errors.push_back(wat + quoted(word.text) +
                                     ": a common noun is all lower case and a name starts "
                                     "with a capital, with no part in ALL CAPS; " +
                                     quoted(badPart) + " breaks that");
                }
                // fresh keeps a name repeated within one level from counting as a second level.
                if (people && fresh && isName(word.text)) {
                    auto& seenIn = peopleLevels[key];
                    // Tested before this level is added: with a limit of 2, the third level is the
                    // first to be reported. It is then added all the same, so a fourth would list
                    // three.
                    if (static_cast<int>(seenIn.size()) >= kMaxPeopleLevels) {
                        std::string list;
                        for (const std::string& s : seenIn) list += (list.empty() ? "" : ", ") + s;
                        errors.push_back(wat + quoted(word.text) + " already stands in " +
                                         std::to_string(seenIn.size()) + " people levels (" + list +
                                         "); a name may stand in at most " +
                                         std::to_string(kMaxPeopleLevels));
                    }
                    // Dropping the ": " turns "season1.txt:12: " into "season1.txt:12" before the
                    // level name follows.
                    seenIn.push_back(where(season.file, word.line)
                                         .substr(0, where(season.file, word.line).size() - 2) +
                                     " " + name);
                }
                // Only the first mark is stored, and later ones are compared with it. A word
                // repeated in one level with the other sign therefore gets this message besides
                // the one for the repeat.
                auto found = keywordMarks.find(key);
                if (found == keywordMarks.end()) {
                    keywordMarks.emplace(key, Seen{word.belongs, where(season.file, word.line)});
                } else if (found->second.belongs != word.belongs) {
                    const std::string other =
                        found->second.at.substr(0, found->second.at.size() - 2);
                    errors.push_back(wat + quoted(word.text) + " is marked " +
                                     (word.belongs ? "+" : "-") + " here but " +
                                     (word.belongs ? "-" : "+") + " at " + other +
                                     " under the same keyword");
                }
            }
            // Taken from the real word count rather than kWordsPerLevel, so a short level can be
            // reported both for its size and for its sides.
            const int no = static_cast<int>(level.words.size()) - yes;
            if (yes < kMinPerSide || no < kMinPerSide) {
                errors.push_back(at + " has " + std::to_string(yes) + " words marked + and " +
                                 std::to_string(no) + " marked -; each side needs at least " +
                                 std::to_string(kMinPerSide));
            }
        }
    }
}

// Writes the season as it stands, without checking it.
Tables generate(const Season& season) {
    static const char* kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<RECORDS>\n";
    Tables t;
    t.levels = kHead;
    t.words[0] = kHead;
    t.words[1] = kHead;
    // Rounds up, so an odd count puts the extra level in the first file: 5 levels give 3 and 2. A
    // single level leaves the second file with an empty RECORDS element.
    const std::size_t half = (season.levels.size() + 1) / 2;
    // Counts on across both word files: with 40 levels of 40 words, the second file starts at num
    // 801. Level rows use the number from the list instead.
    int row = 0;
    for (std::size_t i = 0; i < season.levels.size(); ++i) {
        const Level& level = season.levels[i];
        t.levels += "  <RECORD><num>" + std::to_string(level.number) + "</num><ModleKeyWords>" +
                    escape(level.keyword) +
                    "</ModleKeyWords><canTranslate>0</canTranslate></RECORD>\n";
        std::string& out = t.words[i < half ? 0 : 1];
        for (const Word& word : level.words) {
            out += "  <RECORD><num>" + std::to_string(++row) + "</num><smallNum>" +
                   std::to_string(word.smallNum) + "</smallNum><checkFlag>" +
                   (word.belongs ? "1" : "0") + "</checkFlag><details>" + escape(word.text) +
                   "</details></RECORD>\n";
        }
    }
    t.levels += "</RECORDS>\n";
    t.words[0] += "</RECORDS>\n";
    t.words[1] += "</RECORDS>\n";
    return t;
}

}  // namespace wordlist
