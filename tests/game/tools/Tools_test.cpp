// The tools run as the build, support and content editors run them: the table
// tool, the save inspector, the word-table checker and the help of every tool.

#include "BuildSettingsDefaults.h"
#include "GameTestUtil.h"
#include "TableCipher.h"
#include "profile/SaveCrypt.h"
#include "profile/SaveRecord.h"
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Runs cmd through the shell and returns its standard output. Standard error is not captured
// unless cmd redirects it. status receives the raw wait status, not the exit code: 0 still means a
// normal exit with 0, but other values need WIFEXITED and WEXITSTATUS. If the pipe can't be
// opened, status is -1 and the text is empty.
std::string run(const std::string& cmd, int& status) {
    std::string out;
    FILE* pipe = ::popen(cmd.c_str(), "r");
    if (pipe == nullptr) {
        status = -1;
        return out;
    }
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
    // Waits for the command to end. It comes after the loop has read to the end of the output,
    // because closing earlier could cut off a command that is still writing.
    status = ::pclose(pipe);
    return out;
}

// What a tool printed on each stream, and how it exited.
struct Outcome {
    std::string out;
    std::string err;
    int exit = -1;  // the exit status, -1 when it did not exit normally
};

// Keeps the two streams apart by sending standard error to errFile and reading it back once the
// command has ended. The redirection is appended to cmd, so cmd should not redirect standard error
// itself. The shell splits the command at spaces, so paths in it must not contain any.
Outcome runTool(const std::string& cmd, const std::string& errFile) {
    Outcome o;
    int status = 0;
    o.out = run(cmd + " 2>" + errFile, status);
    // A tool killed by a signal, or one that could not be started through popen, keeps exit at -1
    // and so fails a comparison with 0, 1 or 2.
    if (WIFEXITED(status)) o.exit = WEXITSTATUS(status);
    const auto err = gametest::readBytes(errFile);
    o.err.assign(err.begin(), err.end());
    return o;
}

class ToolsTest : public gametest::DataTest {
  protected:
    // Each call overwrites the same stderr.txt. The Outcome holds its own copy of the text, so
    // earlier results stay valid.
    Outcome tool(const std::string& cmd) { return runTool(cmd, dir_.string() + "/stderr.txt"); }
    std::string path(const std::string& name) const { return dir_.string() + "/" + name; }

    // Writes the default profile key to a file and returns its path. The length comes from sizeof,
    // so the whole array is written and no terminating zero is looked for. The newline at the end
    // is like one a text editor leaves, and the inspector has to read the key correctly despite
    // it.
    std::string defaultKeyFile() {
        const std::string path = dir_.string() + "/profile.key";
        gametest::writeText(path, std::string(buildsettings::defaults::kProfileKey,
                                              sizeof(buildsettings::defaults::kProfileKey)) +
                                      "\n");
        return path;
    }
};

TEST_F(ToolsTest, SaveInspectorPrintsTheProfile) {
    int status = 0;
    const std::string out = run(std::string(SAVEINSPECT) + " --key-file " + defaultKeyFile() + " " +
                                    SORTFALL_FIXTURES + "/snapshot.game.db",
                                status);
    // The raw wait status can be compared directly here, since 0 stands for a normal exit with
    // code 0.
    EXPECT_EQ(status, 0);
    // The newline in each piece pins the end of the value: "gold: 100\n" does not match a line
    // saying 1000. The pieces are searched for one by one, so their order in the output is not
    // checked.
    for (const char* line :
         {"gold: 100\n", "sound: off\n", "  id 1007 count 1\n", "  id 1002 count 4\n",
          "best score: 12345\n", "   1. tag 11 score 9000\n", "  10. tag 20 score 200\n",
          "round snapshot: held (736 bytes)\n", "  level index 25, rule id 35, sequence 1\n",
          "  score 12345, combo 3, health 2, progress 42.50\n", "  items 2\n",
          "     2. x 320.0 y 410.5 flicked 0 landed 1\n"}) {
        EXPECT_NE(out.find(line), std::string::npos) << line << "in:\n" << out;
    }
    // The second fixture covers the other branch of two lines: sound on where the first has it
    // off, and no round snapshot where the first holds one.
    const std::string fresh = run(std::string(SAVEINSPECT) + " --key-file " + defaultKeyFile() +
                                      " " + SORTFALL_FIXTURES + "/new-player.game.db",
                                  status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(fresh.find("sound: on\n"), std::string::npos);
    EXPECT_NE(fresh.find("round snapshot: none\n"), std::string::npos);
}

TEST_F(ToolsTest, EveryToolAnswersHelpOnStandardOutput) {
    for (const char* program :
         {SAVEINSPECT, TABLETOOL, WORDTABLES, ATLASPACK, CONTACTSHEET, SYNTH, SORTFALL_GAME}) {
        for (const char* flag : {"--help", "-h"}) {
            const Outcome o = tool(std::string(program) + " " + flag);
            EXPECT_EQ(o.exit, 0) << program << " " << flag;
            // rfind with position 0 can match only at the very start, so this asks whether the
            // output begins with "usage: ". Text before it gives npos and fails.
            EXPECT_EQ(o.out.rfind("usage: ", 0), 0u) << program << " " << flag << ": " << o.out;
            EXPECT_EQ(o.err, "") << program << " " << flag;
        }
    }
}

// Bad arguments exit with 2 and the usage, before any file is read or written.
TEST_F(ToolsTest, TableToolRefusesBadArgumentsWithItsUsage) {
    gametest::writeText(path("t.xml"), "<RECORDS><RECORD/></RECORDS>");
    // The input is a real file, so a refusal below comes from the arguments and not from a table
    // that can't be read.
    const std::string in = path("t.xml"), out = path("out");
    // In order: no arguments, a missing output, one argument too many, an unknown verb, an unknown
    // verb with a missing input, an unknown option, and an option without its value. The fifth
    // case shows the order of the checks: it has to exit with 2 for the verb, not fail on reading
    // the file.
    for (const std::string& args :
         {std::string(), "encrypt " + in, "encrypt " + in + " " + out + " extra",
          "scramble " + in + " " + out, "scramble " + path("missing.xml") + " " + out,
          "encrypt " + in + " " + out + " --bogus", "decrypt " + in + " " + out + " --key-file"}) {
        const Outcome o = tool(std::string(TABLETOOL) + " " + args);
        EXPECT_EQ(o.exit, 2) << args;
        EXPECT_EQ(o.err.rfind("usage: tabletool", 0), 0u) << args << " said: " << o.err;
        EXPECT_FALSE(std::filesystem::exists(out)) << args;
    }
}

// A refused save says why in words its holder can act on.
TEST_F(ToolsTest, SaveInspectorRefusesUnsoundFilesSayingWhy) {
    // 32 bytes are two whole cipher blocks, so this file can be run through the cipher and has to
    // be refused by what comes out.
    gametest::writeText(path("bad.db"), std::string(32, 'q'));
    // 20 bytes are not a multiple of 16, so this one can't be decrypted at all. The user sees the
    // same message as for a wrong key.
    gametest::writeText(path("cut.db"), std::string(20, 'q'));
    gametest::writeText(path("empty.db"), "");
    gametest::writeText(path("other.key"), "987654321098765432\n");
    // Framed and encrypted with the right key, but the message is not a profile.
    std::vector<unsigned char> record = SaveRecord::build(std::string(40, '\xff'));
    const std::string key = gametest::profileKey();
    // Encrypts the record in place, so the bytes written next are the sealed ones.
    encrypt(record.data(), record.size(), reinterpret_cast<const unsigned char*>(key.data()),
            key.size());
    gametest::writeBytes(path("garbled.db"), record.data(), record.size());

    const std::string snapshot = std::string(SORTFALL_FIXTURES) + "/snapshot.game.db";
    // The first case pairs a sound save with the wrong key. The other five use no --key-file, so
    // garbled.db gets past decryption only if the tool's default key equals the one used to seal
    // it.
    const struct {
        std::string args;
        std::string message;
    } cases[] = {
        {"--key-file " + path("other.key") + " " + snapshot,
         snapshot + ": cannot decrypt: wrong key or damaged file"},
        {path("bad.db"), path("bad.db") + ": cannot decrypt: wrong key or damaged file"},
        {path("cut.db"), path("cut.db") + ": cannot decrypt: wrong key or damaged file"},
        {path("empty.db"), path("empty.db") + ": empty file"},
        {path("garbled.db"), path("garbled.db") + ": not a sound profile"},
        {path("missing.db"), "cannot read " + path("missing.db")},
    };
    for (const auto& c : cases) {
        const Outcome o = tool(std::string(SAVEINSPECT) + " " + c.args);
        EXPECT_EQ(o.exit, 1) << c.args;
        EXPECT_NE(o.err.find(c.message), std::string::npos) << c.args << " said: " << o.err;
        // Nothing may reach standard output for a refused save, not even the part of a profile
        // read before the fault was found.
        EXPECT_EQ(o.out, "") << c.args;
    }
    // No file, an unknown option, and two files. Misuse exits with 2, while a file that can't be
    // used exits with 1 as above.
    for (const char* args : {"", "--bogus x.db", "a.db b.db"}) {
        const Outcome o = tool(std::string(SAVEINSPECT) + " " + args);
        EXPECT_EQ(o.exit, 2) << args;
        EXPECT_EQ(o.err.rfind("usage: saveinspect", 0), 0u) << args << " said: " << o.err;
    }
}

TEST_F(ToolsTest, TableToolRoundTripsWithRandomMaskAndFill) {
    const std::string plain = dir_.string() + "/t.xml";
    const std::string text = gametest::records({"<typeid>1007</typeid>"});
    gametest::writeText(plain, text);
    int status = 0;
    run(std::string(TABLETOOL) + " encrypt " + plain + " " + plain + ".a", status);
    ASSERT_EQ(status, 0);
    run(std::string(TABLETOOL) + " encrypt " + plain + " " + plain + ".b", status);
    ASSERT_EQ(status, 0);
    // Copy a is checked through the library and copy b through the tool's own decrypt, so the two
    // readers are both tried on the tool's output. No key file is passed, which means the tool's
    // default table key has to equal gametest::tableKey().
    const auto a = gametest::readBytes(plain + ".a");
    EXPECT_EQ(a.size() % 16, 0u);
    EXPECT_NE(a, gametest::readBytes(plain + ".b"));  // fresh mask and fill each time
    std::string back;
    ASSERT_TRUE(tablecipher::decryptTable(a, gametest::tableKey(), back));
    EXPECT_EQ(back, text);
    run(std::string(TABLETOOL) + " decrypt " + plain + ".b " + plain + ".c", status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(gametest::readBytes(plain + ".c"), gametest::readBytes(plain));
    // The input is the plain XML, which was not encrypted, so decrypt has to fail. Its message is
    // sent away to keep the test log quiet.
    run(std::string(TABLETOOL) + " decrypt " + plain + " " + plain + ".d 2>/dev/null", status);
    EXPECT_NE(status, 0);
}

// The cipher has no check of its own: a wrong key leaves about one file in
// sixteen looking framed, and any text at all can be encrypted. decrypt only
// hands out what reads as a table.
TEST_F(ToolsTest, TableToolDecryptRefusesWhatIsNotAnXmlTable) {
    const std::string table = gametest::records({"<typeid>1007</typeid>"});
    const std::vector<unsigned char> sealed =
        tablecipher::encryptTable(table, gametest::tableKey());
    gametest::writeBytes(path("t.xml"), sealed.data(), sealed.size());
    std::string wrongKey;
    // Looks for a wrong key that gets past the framing, because only such a key reaches the later
    // check on the text. At about one in sixteen, 2000 tries make a miss practically impossible.
    // The loop ends at the first hit, and the garbled text it gives is dropped.
    for (int i = 0; wrongKey.empty() && i < 2000; ++i) {
        std::string key = "another table key, try " + std::to_string(i);
        std::string text;
        if (tablecipher::decryptTable(sealed, key, text)) wrongKey = key;
    }
    ASSERT_FALSE(wrongKey.empty()) << "no key among 2000 frames the file";
    gametest::writeText(path("wrong.key"), wrongKey + "\n");
    const std::vector<unsigned char> prose =
        tablecipher::encryptTable("just some words, no markup", gametest::tableKey());
    gametest::writeBytes(path("prose.xml"), prose.data(), prose.size());
    const std::vector<unsigned char> other =
        tablecipher::encryptTable("<?xml version=\"1.0\"?>\n<plist/>\n", gametest::tableKey());
    gametest::writeBytes(path("plist.xml"), other.data(), other.size());

    // The first case has the wrong key. The other two use the right one and decrypt properly, but
    // hold something else: prose has no markup, and the plist is sound XML with a different root.
    const struct {
        std::string in;
        std::string keyArgs;
    } cases[] = {
        {"t.xml", " --key-file " + path("wrong.key")},
        {"prose.xml", ""},
        {"plist.xml", ""},
    };
    for (const auto& c : cases) {
        const Outcome o =
            tool(std::string(TABLETOOL) + " decrypt " + path(c.in) + " " + path("out") + c.keyArgs);
        EXPECT_EQ(o.exit, 1) << c.in;
        EXPECT_NE(o.err.find("does not decrypt to an XML table"), std::string::npos)
            << c.in << " said: " << o.err;
        // The cases share one output path, so a file left behind by a refused case would be
        // noticed here and in the cases after it.
        EXPECT_FALSE(std::filesystem::exists(path("out"))) << c.in;
    }
    // The same sealed file opens with the default key, which shows that the first refusal above
    // was due to the key and not to a broken file.
    const Outcome good =
        tool(std::string(TABLETOOL) + " decrypt " + path("t.xml") + " " + path("out"));
    EXPECT_EQ(good.exit, 0) << good.err;
    const auto back = gametest::readBytes(path("out"));
    EXPECT_EQ(std::string(back.begin(), back.end()), table);
}

// The word-list checker as a content editor runs it on an edited list.
TEST_F(ToolsTest, WordTablesCheckSaysOkOrNamesTheLevelAndWord) {
    std::string list = "level 1: Fruit\n";
    for (int i = 1; i <= 40; ++i) {
        list += std::to_string(i) + (i <= 20 ? " + " : " - ") + "word" + std::to_string(i) + "\n";
    }
    gametest::writeText(path("good.txt"), list);
    const Outcome ok = tool(std::string(WORDTABLES) + " check " + path("good.txt"));
    EXPECT_EQ(ok.exit, 0) << ok.err;
    EXPECT_EQ(ok.out, "ok\n");
    EXPECT_EQ(ok.err, "");

    list.replace(list.find("word7\n"), 5, "word3");
    gametest::writeText(path("bad.txt"), list);
    const Outcome bad = tool(std::string(WORDTABLES) + " check " + path("bad.txt"));
    EXPECT_EQ(bad.exit, 1);
    EXPECT_EQ(bad.out, "") << "no ok for a refused list";
    EXPECT_EQ(bad.err,
              path("bad.txt") + ":8: level 1 (Fruit): 'word3' is there twice (first at line 4)\n");

    // generate makes its output folder, however deep.
    const std::string out = path("made/for/tables");
    const Outcome made = tool(std::string(WORDTABLES) + " generate " + out + " " +
                              path("good.txt") + " " + path("good.txt"));
    EXPECT_EQ(made.exit, 0) << made.err;
    for (const char* name : {"modle.xml", "modledetailsinfo.xml", "modledetailsinfo1.xml",
                             "modle1.xml", "modledetailsinfo2.xml", "modledetailsinfo3.xml"}) {
        EXPECT_TRUE(std::filesystem::exists(out + "/" + name)) << name;
    }
}

// Decrypts the tables in the built resources and compares them byte for byte with their sources,
// so a table left over from before a source was edited fails here. The resources have to be built
// first.
TEST_F(ToolsTest, BuiltTablesMatchTheirSources) {
    for (const char* name : {"propinfo.xml", "begeingprop.xml"}) {
        std::string text;
        ASSERT_TRUE(tablecipher::decryptTable(
            gametest::readBytes(std::string(SORTFALL_BUILT_RESOURCES) + "/data/" + name),
            gametest::tableKey(), text))
            << name;
        const auto src =
            gametest::readBytes(std::string(SORTFALL_SOURCE_DIR) + "/data-src/" + name);
        EXPECT_EQ(text, std::string(src.begin(), src.end())) << name;
    }
}

}  // namespace
