// Damaged tables are said out loud: libxml2's complaint as one warning line
// naming the file, "damaged table FILE: N rows read" for a document kept by
// recovery or short of rows, and a refused file always named. The shipped
// tables are cut at every 16-byte boundary.

#include "TableTest.h"
#include "profile/Player.h"
#include "tables/NodeCur.h"
#include "tables/PropsInfo.h"
#include "tables/XmlManager.h"

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

bool startsWith(const std::string& s, const std::string& prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

class DamagedTablesTest : public gametest::TableTest {
  protected:
    void TearDown() override {
        engine::setLogStderrLevel(engine::LogLevel::Warning);
        TableTest::TearDown();
    }

    // The RECORD rows a loader walks in the current file.
    std::size_t walkedRows() {
        std::size_t n = 0;
        NodeCur cur(xml->getNode());
        while (cur.getNode() != nullptr) {
            ++n;
            cur.nextNode();
        }
        return n;
    }

    // The lines about `file` other than the debug line that opens it.
    std::vector<std::string> linesNaming(const std::string& file) const {
        std::vector<std::string> out;
        for (const std::string& l : lines()) {
            if (l.find(file) != std::string::npos && l != "open xml file :" + file)
                out.push_back(l);
        }
        return out;
    }

    void writeBytes(const std::string& relative, const std::vector<unsigned char>& bytes,
                    std::size_t size) {
        gametest::writeBytes(resDir() + relative, bytes.data(), size);
    }
};

// What a player's terminal shows for a bad file: libxml2's first complaint as
// one line naming the file, the damage line when rows were kept, nothing raw
// and none of the debug lines of the load.
TEST_F(DamagedTablesTest, TerminalShowsOneComplaintAndTheDamageLine) {
    const struct {
        const char* name;
        const char* text;
        const char* where;  // the line libxml2 names
        bool kept;
    } cases[] = {
        {"tag mismatch",
         "<?xml version=\"1.0\"?>\n<RECORDS>\n<RECORD><v>1</v></RECORD>\n"
         "<RECORD><v>2</w></RECORD>\n<RECORD><v>3</v></RECORD>\n</RECORDS>\n",
         "(line 4)", true},
        {"no root", "<?xml version=\"1.0\"?>\n\n", "(line 3)", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeResource("data/t.xml", c.text);
        clearLines();
        engine::setLogToStderr(true);
        engine::setLogStderrLevel(engine::LogLevel::Warning);
        testing::internal::CaptureStderr();
        xml->loadXml("data/t.xml", false);
        const std::size_t rows = walkedRows();
        const std::vector<std::string> shown = splitLines(testing::internal::GetCapturedStderr());
        engine::setLogToStderr(false);

        ASSERT_EQ(shown.size(), c.kept ? 2u : 1u) << testing::PrintToString(shown);
        EXPECT_TRUE(startsWith(shown[0], "data/t.xml: ")) << shown[0];
        EXPECT_NE(shown[0].find(c.where), std::string::npos) << shown[0];
        if (c.kept) {
            EXPECT_EQ(shown[1], "damaged table data/t.xml: " + std::to_string(rows) + " rows read");
            EXPECT_GE(rows, 1u);
        }
        EXPECT_FALSE(xml->lastLoadSound());
        // The debug lines of the load are still in the log.
        EXPECT_EQ(count("open xml file :data/t.xml"), 1);
        if (!c.kept) {
            EXPECT_TRUE(logged("xml not parsed successfully") || logged("empty xml file"));
        }
    }
}

TEST_F(DamagedTablesTest, EachKindOfDamageHasItsLines) {
    const std::string head = "<?xml version=\"1.0\"?>\n<RECORDS>\n";
    const std::string row = "<RECORD><v>1</v></RECORD>\n";
    struct Case {
        const char* name;
        std::string text;  // null-like "-" for a missing file
        bool present;
        std::size_t rows;
        bool sound;
        std::vector<std::string> want;  // lines naming the file; a trailing '*' matches a prefix
    };
    const Case cases[] = {
        {"sound", head + row + row + "</RECORDS>\n", true, 2, true, {}},
        {"rows behind a comment and CDATA",
         head + row +
             "<!-- <RECORD>old</RECORD> -->\n<RECORD><v><![CDATA[<RECORD>]]></v></RECORD>\n" +
             "</RECORDS>",
         true,
         2,
         true,
         {}},
        {"no declaration, rows in one line",
         "<RECORDS><RECORD/><RECORD/></RECORDS>",
         true,
         2,
         true,
         {}},
        {"cut inside a row",
         head + row + "<RECORD><v>2</v",
         true,
         2,
         false,
         {"data/t.xml: *", "damaged table data/t.xml: 2 rows read"}},
        {"cut after a row",
         head + row + row,
         true,
         2,
         false,
         {"data/t.xml: *", "damaged table data/t.xml: 2 rows read"}},
        {"bytes after the root",
         head + row + "</RECORDS>\nrubbish",
         true,
         1,
         false,
         {"data/t.xml: *", "damaged table data/t.xml: 1 rows read"}},
        {"a row hidden in another element",
         head + row + "<GROUP>" + row + row + "</GROUP></RECORDS>",
         true,
         1,
         false,
         {"damaged table data/t.xml: 1 rows read"}},
        {"wrong root",
         "<TABLE><RECORD/></TABLE>",
         true,
         0,
         false,
         {"table data/t.xml is not a table of RECORDS"}},
        {"no root", "<?xml version=\"1.0\"?>\n", true, 0, false, {"data/t.xml: *"}},
        {"empty file", "", true, 0, false, {"table data/t.xml is empty"}},
        {"missing file", "", false, 0, false, {"table data/t.xml cannot be found"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove((resDir() + "data/t.xml").c_str());
        if (c.present) writeResource("data/t.xml", c.text);
        clearLines();
        xml->loadXml("data/t.xml", false);
        EXPECT_EQ(walkedRows(), c.rows);
        EXPECT_EQ(xml->rowCount(), c.rows);
        EXPECT_EQ(xml->lastLoadSound(), c.sound);
        // The second attempt of getNode (with decryption) adds no line of its own.
        const std::vector<std::string> got = linesNaming("data/t.xml");
        ASSERT_EQ(got.size(), c.want.size()) << testing::PrintToString(got);
        for (std::size_t i = 0; i < got.size(); ++i) {
            const std::string& w = c.want[i];
            if (w.back() == '*') {
                EXPECT_TRUE(startsWith(got[i], w.substr(0, w.size() - 1))) << got[i];
                EXPECT_NE(got[i].find("(line "), std::string::npos) << got[i];
            } else {
                EXPECT_EQ(got[i], w);
            }
        }
    }
}

TEST_F(DamagedTablesTest, EncryptedTableThatCannotBeDecryptedIsNamedOnce) {
    writeResource("data/e.xml", std::string(40, 'z'));
    xml->loadXml("data/e.xml");
    EXPECT_EQ(xml->getNode(), nullptr);
    EXPECT_EQ(linesNaming("data/e.xml"),
              (std::vector<std::string>{
                  "xml file data/e.xml is not a sound encrypted table (40 bytes)"}));
}

// A file cut to its first block can decrypt, by chance of its random mask, to
// no text at all; that is named too.
TEST_F(DamagedTablesTest, EncryptedTableWithNoTextIsNamed) {
    writeEncrypted("data/e.xml", "");
    xml->loadXml("data/e.xml");
    EXPECT_EQ(xml->getNode(), nullptr);
    EXPECT_EQ(linesNaming("data/e.xml"),
              (std::vector<std::string>{"table data/e.xml decrypts to no text"}));
}

// A new player made from a damaged or missing stock table keeps what could be
// read, and the log says so before the profile is ever saved.
TEST_F(DamagedTablesTest, NewPlayerFromADamagedStockIsSaidOutLoud) {
    const std::string stock = gametest::records(
        {"<typeId>1007</typeId><num>3</num>", "<typeId>1002</typeId><num>2</num>"});
    struct Case {
        const char* name;
        std::string text;  // empty: no file
        unsigned passCards;
        bool damaged;
    };
    const Case cases[] = {
        {"sound", stock, 3, false},
        {"cut in the second row", stock.substr(0, stock.find("<num>2")), 3, true},
        {"cut in the first row", stock.substr(0, stock.find("<num>3")), 0, true},
        {"missing", "", 0, true},
    };
    const std::string said = "a new player starts from a damaged data/begeingprop.xml: ";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove((resDir() + "data/begeingprop.xml").c_str());
        std::remove(savePath().c_str());  // so that every case makes a new player
        if (!c.text.empty()) writeEncrypted("data/begeingprop.xml", c.text);
        clearLines();
        const std::string key = gametest::profileKey();
        Player player(reinterpret_cast<const unsigned char*>(key.data()),
                      static_cast<unsigned>(key.size()));
        EXPECT_EQ(player.getPropsNum(kPassCardId), c.passCards);
        EXPECT_EQ(count(said + std::to_string(c.passCards) + " pass cards"), c.damaged ? 1 : 0);
        EXPECT_EQ(logged("damaged table data/begeingprop.xml"), c.damaged && !c.text.empty());
    }
}

TEST(RecordTagCount, CountsRowStartTagsOnly) {
    const struct {
        const char* text;
        std::size_t want;
    } cases[] = {
        {"<RECORDS></RECORDS>", 0},
        {"<RECORDS><RECORD></RECORD><RECORD/><RECORD a=\"1\"></RECORD><RECORD\n>", 4},
        {"<RECORD", 0},  // cut inside the tag name: not yet a row
        {"<!-- <RECORD> --><RECORD>", 1},
        {"<![CDATA[<RECORD>]]><RECORD>", 1},
        {"<RECORD><!-- never closed <RECORD>", 1},
        {"<RECORDX><RECORDS>", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(XmlManager::countRecordTags(c.text, std::strlen(c.text)), c.want) << c.text;
    }
}

// Every shipped table cut at every 16-byte boundary (an encrypted file can only
// lose whole blocks): either its rows load with the damage line, or the file is
// refused with a line naming it. Never part of the rows without a word.
struct CutCase {
    const char* file;
    bool encrypted;
};

class CutTableTest : public DamagedTablesTest, public testing::WithParamInterface<CutCase> {};

TEST_P(CutTableTest, EveryCutIsSaidOutLoud) {
    const CutCase c = GetParam();
    const std::vector<unsigned char> whole =
        gametest::readBytes(std::string(SORTFALL_BUILT_RESOURCES) + "/" + c.file);
    ASSERT_FALSE(whole.empty());
    writeBytes(c.file, whole, whole.size());
    xml->loadXml(c.file, c.encrypted);
    const std::size_t full = walkedRows();
    ASSERT_GT(full, 0u);
    ASSERT_TRUE(xml->lastLoadSound());
    ASSERT_TRUE(linesNaming(c.file).empty());

    int refused = 0, damaged = 0;
    for (std::size_t cut = 0; cut < whole.size(); cut += 16) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        writeBytes(c.file, whole, cut);
        clearLines();
        xml->loadXml(c.file, c.encrypted);
        const bool hasNode = xml->getNode() != nullptr;
        const std::size_t rows = walkedRows();
        const std::vector<std::string> said = linesNaming(c.file);
        if (rows == full && xml->lastLoadSound()) continue;  // only fill bytes were lost
        EXPECT_FALSE(xml->lastLoadSound());
        ASSERT_FALSE(said.empty()) << rows << " of " << full << " rows loaded without a word";
        EXPECT_LE(said.size(), 2u) << testing::PrintToString(said);
        if (hasNode) {
            ++damaged;
            EXPECT_EQ(said.back(), "damaged table " + std::string(c.file) + ": " +
                                       std::to_string(rows) + " rows read");
        } else {
            ++refused;
            EXPECT_EQ(rows, 0u);
        }
    }
    EXPECT_GT(damaged + refused, 0);
}

INSTANTIATE_TEST_SUITE_P(ShippedTables, CutTableTest,
                         testing::Values(CutCase{"data/propinfo.xml", true},
                                         CutCase{"data/begeingprop.xml", true},
                                         CutCase{"data/modle.xml", false},
                                         CutCase{"data/modle1.xml", false}),
                         [](const testing::TestParamInfo<CutCase>& param) {
                             std::string n = param.param.file + 5;  // past "data/"
                             return n.substr(0, n.find('.'));
                         });

}  // namespace
