// Reading table files: loading, the failure lines, and walking rows with NodeCur.

#include "tables/XmlManager.h"

#include "TableTest.h"
#include "tables/NodeCur.h"

#include <string>
#include <vector>

namespace {

class XmlManagerTest : public gametest::TableTest {
  protected:
    // The value of `column` in every row of the current file.
    std::vector<std::string> column(const char* name) {
        std::vector<std::string> out;
        // The cursor starts on the first record and reaches null after the last one. A load that
        // left no node therefore gives an empty vector, which the tests below use as their check
        // for "no rows".
        NodeCur cur(xml->getNode());
        while (cur.getNode() != nullptr) {
            std::string v;
            cur.getString(name, v);
            out.push_back(v);
            cur.nextNode();
        }
        return out;
    }
};

TEST_F(XmlManagerTest, ReadsEncryptedAndPlainFiles) {
    writeEncrypted("data/enc.xml", gametest::records({"<v>1</v>", "<v>2</v>"}));
    writeResource("data/plain.xml", gametest::records({"<v>3</v>"}));
    EXPECT_TRUE(xml->loadXml("data/enc.xml"));
    EXPECT_EQ(count("open xml file :data/enc.xml"), 1);
    EXPECT_EQ(column("v"), (std::vector<std::string>{"1", "2"}));
    // The second argument turns decryption off; left out, the file is taken as encrypted.
    EXPECT_TRUE(xml->loadXml("data/plain.xml", false));
    EXPECT_EQ(column("v"), (std::vector<std::string>{"3"}));
}

TEST_F(XmlManagerTest, BrokenFilesGiveTheirLineAndNoRows) {
    struct Case {
        const char* name;
        std::string text;
        bool encrypted;
        const char* line;
    };
    const Case cases[] = {
        {"garbage", "this is not xml at all", false, "empty xml file"},
        {"empty", "", false, "xml not parsed successfully"},
        {"wrong root", "<?xml version=\"1.0\"?><TABLE><RECORD/></TABLE>", false,
         "xml file of the wrong type, root node != RECORDS"},
        {"singular root", "<RECORD><v>1</v></RECORD>", false,
         "xml file of the wrong type, root node != RECORDS"},
        {"plain read as encrypted", gametest::records({"<v>1</v>"}), true,
         "xml not parsed successfully"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Two cases expect the same line about the root node. Without clearing, the second would
        // pass on the line left by the first.
        clearLines();
        writeResource("data/bad.xml", c.text);
        // The result is not checked here: failure shows in the logged line and the missing rows.
        xml->loadXml("data/bad.xml", !c.encrypted ? false : true);
        EXPECT_TRUE(logged(c.line));
        EXPECT_TRUE(column("v").empty());
    }
}

TEST_F(XmlManagerTest, MissingFileHasNoNode) {
    // A missing file still returns true, so callers must look at the node, not the result, to
    // learn whether there are rows.
    EXPECT_TRUE(xml->loadXml("data/none.xml"));
    EXPECT_EQ(count("open xml file :data/none.xml"), 1);
    EXPECT_EQ(xml->getNode(), nullptr);
}

TEST_F(XmlManagerTest, BadEncryptedLengthIsRefusedWithALine) {
    // 33 bytes is two cipher blocks of 16 and one byte over, so the file is refused for its length
    // alone.
    writeResource("data/cut.xml", std::string(33, 'z'));
    xml->loadXml("data/cut.xml");
    EXPECT_TRUE(logged("data/cut.xml is not a sound encrypted table"));
    EXPECT_EQ(xml->getNode(), nullptr);
}

TEST_F(XmlManagerTest, AnotherLoadReplacesTheRows) {
    writeResource("data/a.xml", gametest::records({"<v>a</v>"}));
    writeResource("data/b.xml", gametest::records({"<v>b1</v>", "<v>b2</v>"}));
    xml->loadXml("data/a.xml", false);
    // The values are copied into strings, so they must survive the second load, which replaces the
    // rows they were read from.
    const std::vector<std::string> copied = column("v");
    xml->loadXml("data/b.xml", false);
    EXPECT_EQ(column("v"), (std::vector<std::string>{"b1", "b2"}));
    EXPECT_EQ(copied, (std::vector<std::string>{"a"}));
}

TEST_F(XmlManagerTest, CursorSkipsEverythingButRecords) {
    // Records stand next to each other and are also separated by a comment, another element, bare
    // text and a processing instruction. OTHER has a v column of its own, so visiting it by
    // mistake would add an "x" to the result.
    writeResource("data/mixed.xml",
                  "<?xml version=\"1.0\"?>\n<!-- ahead of the root -->\n<RECORDS>"
                  "<RECORD><v>1</v></RECORD><RECORD><v>2</v></RECORD>\n  <!-- c -->\n"
                  "<OTHER><v>x</v></OTHER>  text  <RECORD><v>3</v></RECORD><?pi here?>"
                  "<RECORD><v>4</v></RECORD></RECORDS>");
    xml->loadXml("data/mixed.xml", false);
    EXPECT_EQ(column("v"), (std::vector<std::string>{"1", "2", "3", "4"}));
}

TEST_F(XmlManagerTest, ColumnGetters) {
    writeResource("data/cols.xml",
                  gametest::records({"<n>12abc</n><f>0.25</f><s>two words</s><d>1</d><d>2</d>",
                                     "<n> 7</n><f>1e3</f>", "<n>1.5</n><f>-2.5x</f>",
                                     "<n>-42</n><f>abc</f>", "<n>99999999999</n><f>1e50</f>"}));
    xml->loadXml("data/cols.xml", false);
    struct Expect {
        int n;
        float f;
        std::string s;
        int d;
    };
    // Numbers are read from the front of the text: "12abc" gives 12, " 7" gives 7, "1.5" read as
    // an integer gives 1, and "abc" gives 0. Values too large stop at the limit of the type:
    // 99999999999 becomes 2147483647, and 1e50 becomes the largest finite float, not infinity.
    const Expect want[] = {{12, 0.25f, "two words", 2},
                           {7, 1000.f, "", 0},
                           {1, -2.5f, "", 0},
                           {-42, 0.f, "", 0},
                           {2147483647, 3.4028234663852886e38f, "", 0}};
    NodeCur cur(xml->getNode());
    for (const Expect& w : want) {
        ASSERT_NE(cur.getNode(), nullptr);
        // The starting values are ones no row expects, so a getter that left its output alone for
        // an absent column would be caught.
        int n = -1, d = -1;
        float f = -1.f;
        std::string s = "stale";
        cur.getInt("n", n);
        cur.getFloat("f", f);
        cur.getString("s", s);
        cur.getInt("d", d);  // the later of two equal columns wins; absent gives 0
        EXPECT_EQ(n, w.n);
        EXPECT_FLOAT_EQ(f, w.f);
        EXPECT_EQ(s, w.s);
        EXPECT_EQ(d, w.d);
        cur.nextNode();
    }
    EXPECT_EQ(cur.getNode(), nullptr);
    cur.nextNode();  // past the end stays at the end
    EXPECT_EQ(cur.getNode(), nullptr);
}

// Cells are read in place when they hold one text node; every other shape
// still gives the cell's whole text.
TEST_F(XmlManagerTest, CellTextOfEveryShape) {
    // The shapes cover a single text node, entities, CDATA alone and between text, a nested
    // element, blanks and cells without text. Blanks are kept as they stand, and nested text is
    // joined in document order: "out", "in", "side" gives "outinside".
    const struct {
        const char* cell;
        const char* text;
    } cases[] = {
        {"<s>plain</s>", "plain"},
        {"<s>caf\xc3\xa9 na\xc3\xafve</s>", "caf\xc3\xa9 na\xc3\xafve"},
        {"<s>fish &amp; chips &#65;</s>", "fish & chips A"},
        {"<s><![CDATA[a <b> c]]></s>", "a <b> c"},
        {"<s>one <![CDATA[two]]> three</s>", "one two three"},
        {"<s>out<i>in</i>side</s>", "outinside"},
        {"<s> </s>", " "},
        {"<s>\n  two\n  lines\n</s>", "\n  two\n  lines\n"},
        {"<s><!-- nothing --></s>", ""},
        {"<s/>", ""},
    };
    std::vector<std::string> rows;
    // One row per case, so the index of a value read back is the index of its case.
    for (const auto& c : cases) rows.push_back(c.cell);
    writeResource("data/shapes.xml", gametest::records(rows));
    xml->loadXml("data/shapes.xml", false);
    const std::vector<std::string> got = column("s");
    // Has to stop the test on a mismatch, since the loop below indexes got by the number of rows
    // written.
    ASSERT_EQ(got.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(got[i], cases[i].text) << cases[i].cell;
}

TEST(NodeCurNull, NullNodeHasNoRows) {
    NodeCur cur(nullptr);
    EXPECT_EQ(cur.getNode(), nullptr);
    // Starts away from 0 to show that a cursor without a node still writes the default to the
    // output.
    int v = 5;
    cur.getInt("v", v);
    EXPECT_EQ(v, 0);
}

}  // namespace
