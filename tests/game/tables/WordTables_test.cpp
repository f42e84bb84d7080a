// The word tables: how the six files make two sets, how words are drawn, and
// what an index outside the tables answers.

#include "TableTest.h"
#include "tables/LoadWordModleXML.h"
#include "tables/XmlManager.h"

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

// Builds count word rows numbered on from firstNum. The number is repeated in details, so a test
// can tell that a drawn row is whole: wordRows(81, 40, "a") gives 81 to 120 with details "a81" to
// "a120". smallNum cycles through 1 to 40.
std::string wordRows(int firstNum, int count, const std::string& prefix) {
    std::vector<std::string> rows;
    for (int i = 0; i < count; ++i) {
        const int num = firstNum + i;
        rows.push_back("<num>" + std::to_string(num) + "</num><smallNum>" +
                       std::to_string(i % 40 + 1) + "</smallNum><checkFlag>" +
                       std::to_string(i % 2) + "</checkFlag><details>" + prefix +
                       std::to_string(num) + "</details>");
    }
    return gametest::records(rows);
}

// Builds level rows whose num counts from 1 while the keyword suffix counts from 0, so the suffix
// equals the index used in lookups. The first row leaves out canTranslate to exercise an absent
// column.
std::string levelRows(int count, const std::string& prefix) {
    std::vector<std::string> rows;
    for (int i = 0; i < count; ++i) {
        rows.push_back("<num>" + std::to_string(i + 1) + "</num><ModleKeyWords>" + prefix +
                       std::to_string(i) + "</ModleKeyWords>" +
                       (i == 0 ? "" : "<canTranslate>1</canTranslate>"));
    }
    return gametest::records(rows);
}

class WordTablesTest : public gametest::TableTest {
  protected:
    void SetUp() override {
        TableTest::SetUp();
        // Made once the base has set up the table manager and released before it in TearDown, so
        // it never outlives the manager.
        words = std::make_unique<LoadWordModleXML>();
    }
    void TearDown() override {
        words.reset();
        TableTest::TearDown();
    }
    std::unique_ptr<LoadWordModleXML> words;
};

TEST_F(WordTablesTest, SetsSpanTheirTwoFilesInLevelOrder) {
    // First set: 80 rows then 40 (three levels); second set: 40 then 80.
    writeResource("data/modle.xml", levelRows(3, "one-"));
    writeResource("data/modle1.xml", levelRows(3, "two-"));
    // A level owns a block of 40 consecutive rows, counted across both files of its set. Here 80 +
    // 40 rows make three blocks, and level 2 (81 to 120) comes wholly from the second file. The
    // second set splits 40 + 80, so its file boundary falls after level 0 instead.
    writeResource("data/modledetailsinfo.xml", wordRows(1, 80, "a"));
    writeResource("data/modledetailsinfo1.xml", wordRows(81, 40, "a"));
    writeResource("data/modledetailsinfo2.xml", wordRows(1, 40, "b"));
    writeResource("data/modledetailsinfo3.xml", wordRows(41, 80, "b"));
    words->loadWordXml();
    EXPECT_EQ(count("open xml file :data/modledetailsinfo3.xml"), 1);

    ASSERT_EQ(words->getbWordModleVec().size(), 3u);
    ASSERT_EQ(words->getbWordModleVec1().size(), 3u);
    EXPECT_EQ(words->levelCount(), 3u);
    EXPECT_EQ(words->levelCount1(), 3u);
    EXPECT_EQ(words->getModleFindWord(2).ModleKeyWords, "one-2");
    EXPECT_EQ(words->getModleFindWord1(1).ModleKeyWords, "two-1");
    EXPECT_EQ(words->getModleFindWord(0).canTranslate, 0);  // absent column
    EXPECT_EQ(words->getModleFindWord(1).canTranslate, 1);

    srand48(7);
    for (int level = 0; level < 3; ++level) {
        for (int i = 0; i < 200; ++i) {
            const ModleFindWordInfo a = words->getModleFindWordInfo(level, 0);
            // For level 2 the bounds are 81 and 120; a draw outside them would belong to another
            // level.
            ASSERT_GE(a.num, 40 * level + 1);
            ASSERT_LE(a.num, 40 * level + 40);
            EXPECT_EQ(a.details, "a" + std::to_string(a.num));
            const ModleFindWordInfo b = words->getModleFindWordInfo1(level, 0);
            ASSERT_GE(b.num, 40 * level + 1);
            ASSERT_LE(b.num, 40 * level + 40);
            EXPECT_EQ(b.details, "b" + std::to_string(b.num));
        }
    }
}

TEST_F(WordTablesTest, DrawsFromTheWholeBlockAndIgnoresTheSecondArgument) {
    writeResource("data/modle.xml", levelRows(1, "k"));
    writeResource("data/modledetailsinfo.xml", wordRows(1, 40, "w"));
    words->loadWordXml();
    std::set<int> seen;
    // A fixed seed keeps the run repeatable. With 1000 even draws the chance of missing any of the
    // 40 rows is below one in a billion, so a row absent from the set means the draw cannot reach
    // it.
    srand48(1234);
    for (int i = 0; i < 1000; ++i) {
        const ModleFindWordInfo w = words->getModleFindWordInfo(0, 0);
        ASSERT_GE(w.num, 1);
        ASSERT_LE(w.num, 40);
        seen.insert(w.num);
    }
    EXPECT_EQ(seen.size(), 40u);

    std::vector<int> first, second;
    srand48(99);
    for (int i = 0; i < 50; ++i) first.push_back(words->getModleFindWordInfo(0, 0).num);
    // Reseeding replays the same random sequence, so equal lists show that the second argument
    // changes neither the row chosen nor how many random numbers a draw uses.
    srand48(99);
    for (int i = 0; i < 50; ++i) second.push_back(words->getModleFindWordInfo(0, 12345).num);
    EXPECT_EQ(first, second);
}

TEST_F(WordTablesTest, IndexesOutsideTheTablesAnswerEmptyRows) {
    writeResource("data/modle.xml", levelRows(2, "k"));
    // 60 rows fill level 0 (1 to 40) and only half of level 1 (41 to 60).
    writeResource("data/modledetailsinfo.xml", wordRows(1, 60, "w"));  // level 1 incomplete
    words->loadWordXml();
    // With two levels, these are an index below the range, the first one past its end and one far
    // beyond it.
    for (int index : {-1, 2, 1000}) {
        EXPECT_TRUE(words->getModleFindWord(index).ModleKeyWords.empty()) << index;
        EXPECT_TRUE(words->getModleFindWordInfo(index, 0).details.empty()) << index;
    }
    // No file of the second set was written, so even index 0 lies outside its tables.
    EXPECT_TRUE(words->getModleFindWord1(0).ModleKeyWords.empty());
    EXPECT_TRUE(words->getModleFindWordInfo1(0, 0).details.empty());
    // Level 1 has rows 41..60: draws beyond them are empty, never another level's.
    srand48(5);
    for (int i = 0; i < 200; ++i) {
        const ModleFindWordInfo w = words->getModleFindWordInfo(1, 0);
        // A draw still picks from the full block of 40, so one landing on the absent rows 61 to 80
        // gives an empty row. Only filled rows have a number worth checking.
        if (!w.details.empty()) {
            EXPECT_GE(w.num, 41);
            EXPECT_LE(w.num, 60);
        }
    }
}

TEST_F(WordTablesTest, MissingFilesLeaveEmptyTables) {
    words->loadWordXml();
    EXPECT_TRUE(words->getbWordModleVec().empty());
    EXPECT_TRUE(words->getbWordModleVec1().empty());
    // The opening line is logged even when the file does not exist, so it is no sign that a table
    // was found.
    EXPECT_EQ(count("open xml file :data/modle.xml"), 1);
}

}  // namespace
