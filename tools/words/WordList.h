#pragma once
// The editable word lists of data-src/words/ and the six word tables the game
// reads. A list holds one block per level:
//
//   # comment            (blank lines are ignored)
//   level 1: Fruit
//    1 + apple           <smallNum> <+ belongs | - does not> <word>
//
// The checker refuses a level without exactly 40 words, a word or smallNum
// repeated in a level, fewer than 12 words on either side, the same word
// flagged both ways under the same keyword anywhere in the lists, a keyword
// longer than 16 characters, a word longer than 28 or with a part longer than
// 14, the same keyword on two levels in a row, a word against the
// capitalisation rule (a common noun all lower case, a name with a capital
// first, no part in ALL CAPS), a name standing in more than two levels of
// people anywhere in the lists (Writers, Greek gods ...: the list is
// kPeopleKeywords in WordList.cpp), levels out of order or more than 40 of
// them.
// Each fault is one message in the list's own terms: the file and line, the
// level with its keyword and the word, for example
//   season1.txt:12: level 1 (Fruit): 'apple' is there twice (first at line 6)

#include <string>
#include <vector>

namespace wordlist {

constexpr int kWordsPerLevel = 40;
constexpr int kMaxLevels = 40;
constexpr int kMinPerSide = 12;
constexpr int kMaxWordChars = 14;       // each space-separated part of a word
constexpr int kMaxWordTotalChars = 28;  // a word with its spaces
constexpr int kMaxKeywordChars = 16;
constexpr int kMaxPeopleLevels = 2;  // levels of people one name may stand in

struct Word {
    int smallNum = 0;
    bool belongs = false;
    std::string text;
    int line = 0;
};

struct Level {
    int number = 0;
    std::string keyword;
    int line = 0;
    std::vector<Word> words;
};

struct Season {
    std::string file;
    std::vector<Level> levels;
};

// Parses one list; faults are appended as "file:line: message".
Season parse(const std::string& file, const std::string& text, std::vector<std::string>& errors);
bool parseFile(const std::string& file, Season& season, std::vector<std::string>& errors);
// Checks the lists together (a keyword's flags must agree across all of them).
void check(const std::vector<Season>& seasons, std::vector<std::string>& errors);

// The XML texts of a set: its level table and its words split over two files
// (the first half of the levels in the first).
struct Tables {
    std::string levels;
    std::string words[2];
};
Tables generate(const Season& season);

}  // namespace wordlist
