// The word-list checker and generator, on small lists made here and on the
// game's own lists.

#include "WordList.h"

#include "GameTestUtil.h"
#include "tables/LoadWordModleXML.h"
#include "tables/XmlManager.h"

#include <cstdlib>
#include <filesystem>
#include <set>

namespace {

namespace fs = std::filesystem;

// A sound level block: `yes` words that belong, the rest not.
std::string level(int n, const std::string& keyword, int yes = 20, int words = 40) {
    std::string text = "level " + std::to_string(n) + ": " + keyword + "\n";
    for (int i = 1; i <= words; ++i) {
        text += " " + std::to_string(i) + (i <= yes ? " + " : " - ") + "w" + std::to_string(n) +
                "x" + std::to_string(i) + "\n";
    }
    return text;
}

// The level block with its word number `i` (a line " i + w..." or " i - w...")
// written as `word` instead.
std::string withWord(std::string block, int i, const std::string& word) {
    // The newline before and the space after the number keep 1 from matching 10 or 21.
    const std::string head = "\n " + std::to_string(i) + " ";
    // Skips the mark and the space after it: in "\n 3 + w1x3" the head is "\n 3 " and start lands
    // on the w. The block must contain word i, as the result of find is used unchecked.
    const std::size_t start = block.find(head) + head.size() + 2;
    // Replaces up to the end of the line and so keeps the mark and the line count. The block came
    // by value, so the caller's text is unchanged.
    return block.replace(start, block.find('\n', start) - start, word);
}

// Parsing and checking add to the same list, and the check runs even after parse errors. One text
// can therefore give several messages.
std::vector<std::string> checkText(const std::string& text) {
    std::vector<std::string> errors;
    wordlist::Season s = wordlist::parse("list.txt", text, errors);
    wordlist::check({s}, errors);
    return errors;
}

bool anyContains(const std::vector<std::string>& errors, const std::string& part) {
    for (const std::string& e : errors) {
        if (e.find(part) != std::string::npos) return true;
    }
    return false;
}

TEST(WordListCheck, AcceptsASoundList) {
    // Besides comments and blank lines, this tries both ends of the balance rule: 12 words that
    // belong in level 2, and 28 in level 3, which leaves 12 that do not. Level 4 has no leading
    // spaces, words made of several parts, and marks that alternate.
    const std::string text = "# a comment\n\n" + level(1, "Fruit") + "\n" +
                             level(2, "Animals", 12) + level(3, "Colours", 28) +
                             "level 4: Cities\n" + [] {
                                 std::string t;
                                 for (int i = 1; i <= 40; ++i)
                                     t += std::to_string(i) + (i % 2 ? " + " : " - ") +
                                          "new york " + std::to_string(i) + "\n";
                                 return t;
                             }();
    // At the limits: a 16-character keyword, a 28-character word, a name in
    // two people levels, names with lower-case and hyphenated parts, a
    // keyword again once another level stands between.
    std::string people = level(6, "Writers");
    // Word 6 reaches two limits at once: its first part has 14 letters, and the whole is 14 + 1 +
    // 13 = 28 characters.
    for (const auto& [i, word] :
         std::vector<std::pair<int, std::string>>{{1, "Homer"},
                                                  {2, "T-shirt"},
                                                  {3, "Komodo dragon"},
                                                  {4, "Leonardo da Vinci"},
                                                  {5, "can-can"},
                                                  {6, "abcdefghijklmn abcdefghijklm"},
                                                  {7, "McCartney"},
                                                  {8, "Io"}})
        people = withWord(people, i, word);
    // "Chemical element" is exactly 16 characters. Fruit was level 1 and returns as level 7, and
    // Homer stands in levels 6 and 8. The numbers go on from level 4 because the levels have to be
    // in order from 1.
    const std::string limits = level(5, "Chemical element") + people + level(7, "Fruit") +
                               withWord(level(8, "greek gods"), 1, "Homer");
    // Comparing with an empty list, rather than testing for emptiness, makes a failure print the
    // messages.
    EXPECT_EQ(checkText(text + limits), std::vector<std::string>{});
}

TEST(WordListCheck, RefusesFaultyListsNamingTheLine) {
    std::string repeatedWord = level(1, "Fruit");
    // The newline in the search keeps w1x2 from matching w1x20. The capitals show that a repeat is
    // found whatever the case of its letters.
    repeatedWord.replace(repeatedWord.find("w1x2\n"), 4, "W1X1");
    std::string repeatedId = level(1, "Fruit");
    repeatedId.replace(repeatedId.find(" 2 + w1x2"), 9, " 1 + w1x2");
    std::string longWord = level(1, "Fruit");
    longWord.replace(longWord.find("w1x3\n"), 4, "abcdefghijklmno");
    std::string bothWays = level(1, "Fruit") + level(2, "fruit");
    bothWays.replace(bothWays.find(" 1 + w2x1"), 9, " 1 - w1x1");
    std::string many;
    for (int i = 1; i <= 41; ++i) many += level(i, "K" + std::to_string(i));
    // Word 1 of levels 1, 3 and 4; level 2 is no people level and does not count.
    const std::string threePeopleLevels =
        withWord(level(1, "Writers"), 1, "Homer") + withWord(level(2, "Poems"), 1, "Homer") +
        withWord(level(3, "Greek gods"), 1, "Homer") + withWord(level(4, "Painters"), 1, "Homer");

    // message may be any part of the expected error, and name is used only to tell the cases apart
    // when one fails. Faults that concern a whole level, such as a wrong word count or too few
    // words on one side, are reported at its heading, and faults in a word at the word's own line.
    struct Case {
        const char* name;
        std::string text;
        const char* message;
    };
    // Each message names the line, the level with its keyword and the word.
    const Case cases[] = {
        {"39 words", level(1, "Fruit", 20, 39),
         "list.txt:1: level 1 (Fruit) has 39 words; each level needs exactly 40"},
        {"41 words", level(1, "Fruit", 20, 41), "level 1 (Fruit) has 41 words"},
        {"repeated word", repeatedWord,
         "list.txt:3: level 1 (Fruit): 'W1X1' is there twice (first at line 2)"},
        {"repeated number", repeatedId,
         "list.txt:3: level 1 (Fruit): number 1 is given to two words, 'w1x1' (line 2) and "
         "'w1x2'"},
        {"11 that belong", level(1, "Fruit", 11),
         "list.txt:1: level 1 (Fruit) has 11 words marked + and 29 marked -; each side needs at "
         "least 12"},
        {"11 that do not", level(1, "Fruit", 29), "29 words marked + and 11 marked -"},
        {"marked both ways", bothWays,
         "list.txt:43: level 2 (fruit): 'w1x1' is marked - here but + at list.txt:2 under the "
         "same keyword"},
        {"long word", longWord,
         "list.txt:4: level 1 (Fruit): 'abcdefghijklmno' has 15 letters; a word may have at most "
         "14"},
        {"more than 40 levels", many,
         "list.txt:1641: a season holds at most 40 levels; level 41 is one too many"},
        {"out of order", level(1, "A") + level(3, "B"),
         "list.txt:42: level 3 should be level 2: number the levels in order from 1"},
        {"bad word line", "level 1: A\n 1 * apple\n",
         "list.txt:2: a word line is '<number> <+ or -> <word>', for example ' 7 + pear'"},
        {"no word", "level 1: A\n 1 +\n", "list.txt:2: the word is missing after the + or -"},
        {"no keyword", "level 1:\n", "list.txt:1: level 1 has no keyword after the colon"},
        {"bad level line", "level one: A\n", "list.txt:1: a level starts with 'level N: KEYWORD'"},
        {"word before a level", " 1 + apple\n",
         "list.txt:1: a word before the first 'level N: KEYWORD' line"},
        {"long keyword", level(1, "Seventeen letters"),
         "list.txt:1: level 1 (Seventeen letters): the keyword has 17 characters; a keyword may "
         "have at most 16"},
        {"long word", withWord(level(1, "Fruit"), 5, "abcdefghij abcdefghij abcdefg"),
         "list.txt:6: level 1 (Fruit): 'abcdefghij abcdefghij abcdefg' has 29 characters; a word "
         "may have at most 28 in all"},
        {"keyword twice in a row", level(1, "Fruit") + level(2, "fruit"),
         "list.txt:42: level 2 (fruit): the same keyword as level 1 just before it"},
        {"ALL CAPS", withWord(level(1, "Fruit"), 3, "Space NASA"),
         "list.txt:4: level 1 (Fruit): 'Space NASA': a common noun is all lower case and a name "
         "starts with a capital, with no part in ALL CAPS; 'NASA' breaks that"},
        {"capital inside a word", withWord(level(1, "Fruit"), 3, "iPod"), "'iPod' breaks that"},
        {"capital in a common noun", withWord(level(1, "Fruit"), 3, "sea Lion"),
         "'Lion' breaks that"},
        {"name without its capital", withWord(level(1, "Fruit"), 3, "van Gogh"),
         "'Gogh' breaks that"},
        {"name in three people levels", threePeopleLevels,
         "list.txt:125: level 4 (Painters): 'Homer' already stands in 2 people levels (list.txt:2 "
         "level 1 (Writers), list.txt:84 level 3 (Greek gods)); a name may stand in at most 2"},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> errors = checkText(c.text);
        // Passes if one of the errors contains the message, because some texts break more than one
        // rule. Extra errors are not noticed here; the printed list shows them when a case fails.
        EXPECT_TRUE(anyContains(errors, c.message))
            << c.name << ": got " << ::testing::PrintToString(errors);
    }
}

TEST(WordListCheck, KeywordsAgreeAcrossLists) {
    std::vector<std::string> errors;
    wordlist::Season a = wordlist::parse("a.txt", level(1, "Fruit"), errors);
    std::string other = level(1, "Fruit");
    // Only the mark of word 1 changes, so each list is sound by itself and the clash appears only
    // when they are checked together.
    other.replace(other.find(" 1 + w1x1"), 9, " 1 - w1x1");
    wordlist::Season b = wordlist::parse("b.txt", other, errors);
    // The order matters: a comes first, so its mark is the one b is measured against, and the
    // error is placed in b.
    wordlist::check({a, b}, errors);
    EXPECT_TRUE(
        anyContains(errors, "b.txt:2: level 1 (Fruit): 'w1x1' is marked - here but + at a.txt:2"))
        << ::testing::PrintToString(errors);
}

// A name counts in the people levels of every list checked together.
TEST(WordListCheck, PeopleNamesCountAcrossLists) {
    std::vector<std::string> errors;
    wordlist::Season a =
        wordlist::parse("a.txt", withWord(level(1, "Greek gods"), 2, "Homer"), errors);
    wordlist::Season b = wordlist::parse(
        "b.txt",
        withWord(level(1, "Writers"), 1, "Homer") + withWord(level(2, "Kings"), 30, "Homer"),
        errors);
    wordlist::check({a, b}, errors);
    EXPECT_EQ(errors, std::vector<std::string>{
                          "b.txt:72: level 2 (Kings): 'Homer' already stands in 2 people levels "
                          "(a.txt:3 level 1 (Greek gods), b.txt:2 level 1 (Writers)); a name may "
                          "stand in at most 2"});
}

// Adds nothing to DataTest; it gives the tests that load word tables a suite name of their own.
class WordTablesToolTest : public gametest::DataTest {};

TEST_F(WordTablesToolTest, GeneratedTablesLoadAsTheTwoSets) {
    std::string s1, s2;
    // The sets differ in size, three levels against four, so mixing them up would show in the
    // level counts.
    for (int i = 1; i <= 3; ++i) s1 += level(i, "One" + std::to_string(i));
    // The keyword holds &, < and >, which XML needs escaped. It has to come back unchanged after
    // being written and loaded. Only 15 words belong here, so the flags also differ from the usual
    // 20.
    for (int i = 1; i <= 4; ++i) s2 += level(i, "Two & <" + std::to_string(i) + ">", 15);
    gametest::writeText(dir_.string() + "/s1.txt", s1);
    gametest::writeText(dir_.string() + "/s2.txt", s2);
    fs::create_directories(resDir() + "data");
    const std::string cmd = std::string(WORDTABLES) + " generate " + resDir() + "data " +
                            dir_.string() + "/s1.txt " + dir_.string() + "/s2.txt";
    ASSERT_EQ(std::system(cmd.c_str()), 0);

    // Has to exist before the tables are loaded and to live as long as words is used: it is given
    // the table key, while loadWordXml takes no arguments.
    XmlManager xml(gametest::tableKey());
    LoadWordModleXML words;
    words.loadWordXml();
    ASSERT_EQ(words.levelCount(), 3u);
    ASSERT_EQ(words.levelCount1(), 4u);
    // Indexes start at 0, so 3 is level 4 of the second list.
    EXPECT_EQ(words.getModleFindWord1(3).ModleKeyWords, "Two & <4>");
    EXPECT_EQ(words.getModleFindWord(0).canTranslate, 0);
    // Fixes the sequence of the lrand48 family, so draws taken from it are the same on each run.
    srand48(3);
    for (int lv = 0; lv < 4; ++lv) {
        for (int i = 0; i < 100; ++i) {
            const ModleFindWordInfo w = words.getModleFindWordInfo1(lv, 0);
            // The word's own text tells what its row must hold. For w2x7, with lv 1, the prefix is
            // w2x and k is 7, so smallNum is 7, checkFlag is 1 because 7 is within the first 15,
            // and num is 40 * 1 + 7 = 47.
            const std::string prefix = "w" + std::to_string(lv + 1) + "x";
            // Has to hold before the next line, which reads the number from just past the prefix.
            ASSERT_EQ(w.details.rfind(prefix, 0), 0u) << w.details;
            const int k = std::atoi(w.details.c_str() + prefix.size());
            EXPECT_EQ(w.smallNum, k);
            EXPECT_EQ(w.checkFlag, k <= 15 ? 1 : 0);
            EXPECT_EQ(w.num, 40 * lv + k);
        }
    }
    // Both files of a set hold rows.
    EXPECT_GT(fs::file_size(resDir() + "data/modledetailsinfo3.xml"), 1000u);

    // A refused list writes nothing and fails.
    fs::remove_all(resDir() + "data");
    fs::create_directories(resDir() + "data");
    // Five words that belong are fewer than the 12 required. The first list is still sound, so
    // this also shows that one bad list holds back the output for both.
    gametest::writeText(dir_.string() + "/s2.txt", level(1, "Bad", 5));
    EXPECT_NE(std::system((cmd + " 2>/dev/null").c_str()), 0);
    EXPECT_FALSE(fs::exists(resDir() + "data/modle.xml"));
}

// The game's own lists, once they are in the tree.
TEST(GameWordLists, PassTheCheckerWithFortyLevelsEach) {
    const std::string dir = std::string(SORTFALL_SOURCE_DIR) + "/data-src/words/";
    if (!fs::exists(dir + "season1.txt") || !fs::exists(dir + "season2.txt")) {
        GTEST_SKIP() << "word lists not in the tree yet";
    }
    std::vector<std::string> errors;
    std::vector<wordlist::Season> seasons(2);
    // Stops if a list can't be parsed, as the counts below would then say nothing useful.
    ASSERT_TRUE(wordlist::parseFile(dir + "season1.txt", seasons[0], errors));
    ASSERT_TRUE(wordlist::parseFile(dir + "season2.txt", seasons[1], errors));
    // The two lists go in together because the rules on marks under the same keyword and on names
    // in people levels reach across lists.
    wordlist::check(seasons, errors);
    EXPECT_EQ(errors, std::vector<std::string>{});
    // Needs a check of its own: the checker sets 40 as the upper limit and accepts shorter lists.
    EXPECT_EQ(seasons[0].levels.size(), 40u);
    EXPECT_EQ(seasons[1].levels.size(), 40u);
}

// The tables the build made from those lists, read as the game reads them.
TEST_F(WordTablesToolTest, BuiltTablesHoldFortyFullLevelsPerSeason) {
    const std::string built = std::string(SORTFALL_BUILT_RESOURCES) + "/data/";
    if (!fs::exists(built + "modle.xml")) GTEST_SKIP() << "no word tables built";
    // Points the shared file lookup at the built resources, so the loader reads those tables and
    // not ones from the test's folder.
    engine::FileUtils::getInstance().setSearchPaths({std::string(SORTFALL_BUILT_RESOURCES) + "/"});
    XmlManager xml(gametest::tableKey());
    LoadWordModleXML words;
    words.loadWordXml();
    ASSERT_EQ(words.levelCount(), 40u);
    ASSERT_EQ(words.levelCount1(), 40u);
    srand48(11);
    for (int set = 0; set < 2; ++set) {
        for (int lv = 0; lv < 40; ++lv) {
            // The two seasons are reached through separate methods, the second set's ending in 1,
            // so each read picks its method by set.
            const ModleFindWord row =
                set == 0 ? words.getModleFindWord(lv) : words.getModleFindWord1(lv);
            EXPECT_FALSE(row.ModleKeyWords.empty()) << set << "/" << lv;
            std::set<int> smallNums;
            std::set<int> flags;
            // Draws are random, so the level is judged by many of them. With 40 equally likely
            // words, 400 draws would miss about 40 * (39/40)^400 = 0.002 words on average.
            for (int i = 0; i < 400; ++i) {
                const ModleFindWordInfo w = set == 0 ? words.getModleFindWordInfo(lv, 0)
                                                     : words.getModleFindWordInfo1(lv, 0);
                ASSERT_FALSE(w.details.empty()) << set << "/" << lv;
                // The numbers run on through the levels: index 0 has 1 to 40 and index 2 has 81 to
                // 120. A row filed under the wrong level falls outside its range.
                ASSERT_GT(w.num, 40 * lv);
                ASSERT_LE(w.num, 40 * lv + 40);
                smallNums.insert(w.smallNum);
                flags.insert(w.checkFlag);
            }
            // Well below the 40 that are expected, so an unlucky run of draws does not fail the
            // test, while a level with many rows missing does.
            EXPECT_GT(smallNums.size(), 30u) << set << "/" << lv;
            // Each level has to offer both kinds of word, those that belong (1) and those that do
            // not (0), and no other flag value.
            EXPECT_EQ(flags, (std::set<int>{0, 1})) << set << "/" << lv;
        }
    }
}

}  // namespace
