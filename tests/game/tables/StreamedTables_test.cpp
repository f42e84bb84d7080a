// The streamed reading of a table gives what libxml2's tree gives: the same
// rows and columns, the same verdict and the same lines, on the shipped tables
// and on damaged or unusual texts (those it hands to the tree included).

#include "TableTest.h"
#include "tables/NodeCur.h"
#include "tables/XmlManager.h"

#include <string>
#include <vector>

namespace {

// Every column any table or case below uses.
const char* const kColumns[] = {"typeid",   "lv",        "useTime", "cost",          "num",
                                "smallNum", "checkFlag", "details", "ModleKeyWords", "canTranslate",
                                "v",        "w",         "x:v"};

struct Reading {
    bool hasNode = false;
    std::size_t rows = 0;
    bool sound = false;
    std::vector<std::string> cells;  // per row, every column as text, int and float
    std::vector<std::string> lines;

    bool operator==(const Reading& o) const {
        return hasNode == o.hasNode && rows == o.rows && sound == o.sound && cells == o.cells &&
               lines == o.lines;
    }
};

void PrintTo(const Reading& r, std::ostream* os) {
    *os << (r.hasNode ? "node, " : "no node, ") << r.rows << " rows, "
        << (r.sound ? "sound" : "damaged") << ", cells " << testing::PrintToString(r.cells)
        << ", lines " << testing::PrintToString(r.lines);
}

class StreamedTablesTest : public gametest::TableTest {
  protected:
    Reading read(XmlManager::Reading how, const std::string* text, const char* file = nullptr,
                 bool decrypt = false) {
        xml->setReading(how);
        clearLines();
        if (text != nullptr) {
            xml->parserXmlText(*text);
        } else {
            xml->loadXml(file, decrypt);
        }
        Reading r;
        r.hasNode = xml->currentNode() != nullptr;
        r.rows = xml->rowCount();
        r.sound = xml->lastLoadSound();
        r.lines = lines();
        NodeCur cur(xml->currentNode());
        while (cur.getNode() != nullptr) {
            std::string row;
            for (const char* column : kColumns) {
                std::string s;
                int i = 0;
                float f = 0.f;
                cur.getString(column, s);
                cur.getInt(column, i);
                cur.getFloat(column, f);
                row += std::string(column) + "=[" + s + "]" + std::to_string(i) + "," +
                       std::to_string(f) + " ";
            }
            r.cells.push_back(row);
            cur.nextNode();
        }
        streamed_ = xml->lastReadStreamed();
        xml->setReading(XmlManager::Reading::Streamed);
        return r;
    }

    // Both readings of the text, compared; answers whether the streamed one
    // went to the end without the tree.
    bool expectSame(const std::string& text) {
        const Reading tree = read(XmlManager::Reading::Tree, &text);
        const Reading streamed = read(XmlManager::Reading::Streamed, &text);
        EXPECT_EQ(streamed, tree) << text;
        return streamed_;
    }

    bool streamed_ = false;
};

TEST_F(StreamedTablesTest, ShippedTablesReadTheSameWithoutTheTree) {
    const struct {
        const char* file;
        bool encrypted;
    } files[] = {{"data/propinfo.xml", true},
                 {"data/begeingprop.xml", true},
                 {"data/modle.xml", false},
                 {"data/modle1.xml", false},
                 {"data/modledetailsinfo.xml", false},
                 {"data/modledetailsinfo1.xml", false},
                 {"data/modledetailsinfo2.xml", false},
                 {"data/modledetailsinfo3.xml", false}};
    for (const auto& f : files) {
        SCOPED_TRACE(f.file);
        const std::vector<unsigned char> bytes =
            gametest::readBytes(std::string(SORTFALL_BUILT_RESOURCES) + "/" + f.file);
        ASSERT_FALSE(bytes.empty());
        gametest::writeBytes(resDir() + f.file, bytes.data(), bytes.size());
        const Reading tree = read(XmlManager::Reading::Tree, nullptr, f.file, f.encrypted);
        EXPECT_FALSE(streamed_);
        const Reading streamed = read(XmlManager::Reading::Streamed, nullptr, f.file, f.encrypted);
        EXPECT_TRUE(streamed_) << "the shipped table went to the tree";
        EXPECT_EQ(streamed, tree);
        EXPECT_GT(streamed.rows, 0u);
        EXPECT_TRUE(streamed.sound);
    }
}

// Texts that a table should never be, each read both ways: what the stream
// reads itself and what it hands to the tree.
TEST_F(StreamedTablesTest, UnusualTextsReadTheSame) {
    const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    const std::string texts[] = {
        decl + "<RECORDS>\n  <RECORD><v>1</v><w> 2x</w></RECORD>\n</RECORDS>\n",
        decl +
            "<RECORDS><RECORD><v>1</v><v>2</v></RECORD><RECORD/><RECORD><w>3</w></RECORD>"
            "</RECORDS>",
        decl +
            "<RECORDS><!-- c --><RECORD><v>1</v></RECORD><?pi x?>text<other><v>9</v></other>"
            "<RECORD><v>2</v><!-- c --> <w>3</w></RECORD></RECORDS>",
        // Blanks in a column: alone, before an element, a comment or CDATA.
        decl + "<RECORDS><RECORD><v>   </v><w>\n\t</w></RECORD></RECORDS>",
        decl + "<RECORDS><RECORD><v>  <b>1</b> </v></RECORD></RECORDS>",
        decl + "<RECORDS><RECORD><v>  <!-- c -->1</v><w> <![CDATA[2]]></w></RECORD></RECORDS>",
        decl + "<RECORDS><RECORD><v> \r\n 7</v><w> \r</w></RECORD></RECORDS>",
        decl + "<RECORDS><RECORD><v>a<b>b</b>c<?pi?>d</v></RECORD></RECORDS>",
        decl +
            "<RECORDS><RECORD><v><![CDATA[1.5]]></v><w>&lt;&#49;&#x32;&amp;</w></RECORD></RECORDS>",
        decl + "<RECORDS xml:space=\"preserve\"><RECORD><v>  <b/></v></RECORD></RECORDS>",
        // Attributes, namespaces, entities and document types.
        decl + "<RECORDS><RECORD id=\"1\"><v>1</v></RECORD></RECORDS>",
        decl + "<RECORDS xmlns:x=\"urn:x\"><RECORD><x:v>1</x:v><v>2</v></RECORD></RECORDS>",
        decl + "<RECORDS><RECORD><x:v>1</x:v></RECORD></RECORDS>",
        decl +
            "<!DOCTYPE RECORDS [<!ENTITY e \"5\">]><RECORDS><RECORD><v>&e;</v></RECORD></RECORDS>",
        decl +
            "<!DOCTYPE RECORDS [<!ELEMENT v (#PCDATA)>]><RECORDS><RECORD><v> </v></RECORD>"
            "</RECORDS>",
        decl + "<RECORDS><RECORD><v>&undefined;1</v></RECORD></RECORDS>",
        // Damage kept by recovery, and texts that are not tables.
        decl + "<RECORDS><RECORD><v>1</w></RECORD><RECORD><v>2</v></RECORD></RECORDS>",
        decl + "<RECORDS><RECORD><v>1</v></RECORD><RECORD><v>2",
        decl + "<RECORDS><RECORD><v>1</v></RECORD></RECORDS><RECORDS><RECORD/></RECORDS>",
        decl + "<RECORDS><RECORD><v>1</v><RECORD><v>2</v></RECORD></RECORD></RECORDS>",
        decl + "<RECORDS><RECORD><v>1\xff\xfe</v></RECORD><RECORD><v>2</v></RECORD></RECORDS>",
        decl + "<RECORD><v>1</v></RECORD>",
        decl + "\n",
        "no xml at all",
        std::string(300, '<'),
        decl + "<RECORDS>" +
            [] {
                std::string deep;
                for (int i = 0; i < 300; ++i) deep += "<a>";
                return deep;
            }() +
            "</RECORDS>",
    };
    for (const std::string& text : texts) expectSame(text);
    // The plain cases stay streamed.
    EXPECT_TRUE(expectSame(texts[0]));
    EXPECT_TRUE(expectSame(texts[1]));
    EXPECT_TRUE(expectSame(texts[3]));
}

// A shipped table cut at every length and with bytes overwritten by the
// characters that matter to the parser: each damaged text reads the same.
TEST_F(StreamedTablesTest, DamagedShippedTableReadsTheSame) {
    const std::vector<unsigned char> bytes =
        gametest::readBytes(std::string(SORTFALL_BUILT_RESOURCES) + "/data/modle.xml");
    ASSERT_FALSE(bytes.empty());
    const std::string whole(bytes.begin(), bytes.end());
    for (std::size_t cut = 0; cut < whole.size(); cut += 3) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        expectSame(whole.substr(0, cut));
    }
    const char marks[] = {'<', '>', '/', '&', ' ', '\r', 'x', '\0', '"', '!'};
    for (std::size_t at = 0; at < whole.size(); at += 5) {
        std::string damaged = whole;
        damaged[at] = marks[(at / 5) % sizeof marks];
        SCOPED_TRACE("byte " + std::to_string(at));
        expectSame(damaged);
    }
}

}  // namespace
