// The player's profile: the save record, golden save files, the operations on
// props, tools, score and snapshot, unsound files, and saving that survives a
// kill at any moment.

#include "profile/Player.h"

#include "BuildSettingsDefaults.h"
#include "GameTestUtil.h"
#include "profile/SaveCrypt.h"
#include "profile/SaveRecord.h"
#include "tables/PropsInfo.h"
#include "tables/XmlManager.h"
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <random>

namespace {

namespace fs = std::filesystem;

// The array's size gives the length, so a zero byte in the key would not cut it short. The golden
// fixtures are opened under this key, whatever gametest::profileKey() returns for the other tests.
std::string defaultProfileKey() {
    return std::string(buildsettings::defaults::kProfileKey,
                       sizeof(buildsettings::defaults::kProfileKey));
}

// The bytes of a save file for a message, framed and encrypted under `key`.
std::vector<unsigned char> saveFileFor(const PlayerInfo& info, const std::string& key) {
    std::string msg;
    // Partial serialising lets a test leave required fields unset. No check field is set here
    // either, so a file made this way loads by the same path as saves written before the check
    // existed.
    info.SerializePartialToString(&msg);
    std::vector<unsigned char> record = SaveRecord::build(msg);
    encrypt(record.data(), record.size(), reinterpret_cast<const unsigned char*>(key.data()),
            key.size());
    return record;
}

// The vector is taken by value because decrypt works in place: the caller's bytes stay encrypted,
// and the plain copy still carries the five framing bytes and the fill, which SaveRecord::unframe
// strips.
std::vector<unsigned char> decryptCopy(std::vector<unsigned char> bytes, const std::string& key) {
    decrypt(bytes.data(), bytes.size(), reinterpret_cast<const unsigned char*>(key.data()),
            key.size());
    return bytes;
}

// Several tests depend on these exact values. ShortSnapshotIsReportedNotCopied expects levelIndex
// 25 to survive, and the snapshot fixtures are compared with this struct byte for byte, so
// changing any field here means writing those fixtures anew.
PauseData sampleSnapshot() {
    PauseData pd;
    pd.combo = 3;
    pd.progress = 42.5f;
    pd.score = 12345;
    pd.health = 2;
    pd.sequence = 1;
    pd.levelIndex = 25;
    pd.ruleId = 35;
    pd.itemCount = 2;
    pd.items[0] = {320.f, 900.f, 0, 0, 0};
    pd.items[1] = {320.f, 410.5f, 0, 0, 1};
    return pd;
}

// Each test starts with no save and a starting stock of three pass cards (id 1007), so a plain
// open() gives a new player holding three. A test that needs another state writes the save file
// first and opens afterwards. Since a Player also saves when it is destroyed, the point where one
// ends matters as much as the explicit saveData() calls.
class PlayerTest : public gametest::DataTest {
  protected:
    void SetUp() override {
        DataTest::SetUp();
        writeEncrypted("data/begeingprop.xml",
                       gametest::records({"<typeId>1007</typeId><num>3</num>"}));
        xml = std::make_unique<XmlManager>(gametest::tableKey());
    }
    // The table manager goes before the base class tears down, the reverse of SetUp, so it never
    // outlives what DataTest prepared for it.
    void TearDown() override {
        xml.reset();
        DataTest::TearDown();
    }
    // The player is returned by pointer so that a test can end it at a chosen moment with reset()
    // or a scope. That runs its closing save before the file is looked at or opened again.
    std::unique_ptr<Player> open(const std::string& key = gametest::profileKey()) {
        return std::make_unique<Player>(reinterpret_cast<const unsigned char*>(key.data()),
                                        static_cast<unsigned>(key.size()));
    }
    std::vector<std::string> asideFiles() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(saveDir())) {
            const std::string name = e.path().filename().string();
            // rfind with position 0 can match only at the start of the name, so this is a prefix
            // test. It passes over game.db itself and game.db.tmp.
            if (name.rfind("game.db.bad-", 0) == 0) out.push_back(e.path().string());
        }
        return out;
    }
    std::unique_ptr<XmlManager> xml;
};

TEST(SaveRecordLayout, FillAndLength) {
    struct Case {
        std::size_t n, p, l;
    };
    // The record is 5 header bytes, the message and a fill that brings the total to a multiple of
    // 16. The fill is 1 to 16 bytes, never none: with n = 10, 5 + 10 = 15 needs 1 byte and gives
    // 16, while with n = 11, 5 + 11 = 16 is already whole, so 16 more are added and the length is
    // 32.
    const Case cases[] = {{11, 16, 32}, {10, 1, 16}, {27, 16, 48}, {0, 11, 16}, {26, 1, 32}};
    for (const Case& c : cases) {
        const std::vector<unsigned char> r = SaveRecord::build(std::string(c.n, 'm'));
        EXPECT_EQ(r.size(), c.l) << c.n;
        // The first four bytes hold the whole record's length, lowest byte first, and the fifth
        // holds the fill count. The length includes the header and the fill, not just the message.
        EXPECT_EQ(r[0] | r[1] << 8 | r[2] << 16 | r[3] << 24, static_cast<int>(c.l)) << c.n;
        EXPECT_EQ(r[4], c.p) << c.n;
        const unsigned char* msg = nullptr;
        std::size_t len = 0;
        ASSERT_EQ(SaveRecord::unframe(r.data(), r.size(), msg, len), SaveRecord::Status::Ok);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(msg), len), std::string(c.n, 'm'));
    }
}

TEST(SaveRecordLayout, UnsoundRecordsAreRefused) {
    // Builds only the header over zero bytes, with l, p and the real size chosen independently, so
    // each case can break one relation between them while the others hold.
    auto record = [](std::uint32_t l, unsigned p, std::size_t size) {
        std::vector<unsigned char> r(size, 0);
        for (int i = 0; i < 4; ++i)
            r[static_cast<std::size_t>(i)] = static_cast<unsigned char>(l >> (8 * i));
        r[4] = static_cast<unsigned char>(p);
        return r;
    };
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
        SaveRecord::Status want;
    };
    // The length must be a nonzero multiple of 16, fit in the buffer and leave room for header and
    // fill: L = 16 with p = 16 fails since 5 + 16 = 21. The last case passes with an empty
    // message, 16 - 5 - 11 = 0, and its 48 trailing bytes are ignored, so a record may be shorter
    // than the file that holds it.
    const Case cases[] = {
        {"L not a multiple of 16", record(20, 1, 32), SaveRecord::Status::BadRecordLength},
        {"L beyond the file", record(64, 1, 32), SaveRecord::Status::BadRecordLength},
        {"L below 5 + p", record(16, 16, 32), SaveRecord::Status::BadRecordLength},
        {"L zero", record(0, 1, 32), SaveRecord::Status::BadRecordLength},
        {"L huge", record(0xfffffff0u, 1, 32), SaveRecord::Status::BadRecordLength},
        {"p zero", record(16, 0, 16), SaveRecord::Status::BadFill},
        {"p seventeen", record(32, 17, 32), SaveRecord::Status::BadFill},
        {"shorter than a block", record(16, 1, 8), SaveRecord::Status::BadRecordLength},
        {"longer file is fine", record(16, 11, 64), SaveRecord::Status::Ok},
    };
    for (const Case& c : cases) {
        const unsigned char* msg = nullptr;
        std::size_t len = 0;
        EXPECT_EQ(SaveRecord::unframe(c.bytes.data(), c.bytes.size(), msg, len), c.want) << c.name;
    }
}

TEST_F(PlayerTest, NewPlayerFromTheStartingStock) {
    // Two rows for the same id add up.
    writeEncrypted(
        "data/begeingprop.xml",
        gametest::records({"<typeId>1007</typeId><num>3</num>", "<typeId>1002</typeId><num>1</num>",
                           "<typeId>1007</typeId><num>2</num>"}));
    // The stock table was rewritten after SetUp built the XmlManager, so the counts below also
    // rely on the rows being read when the player is opened. The two rows for 1007 merge into one
    // prop, 3 + 2 = 5, which leaves two props in all.
    auto p = open();
    EXPECT_EQ(count("New a new game db @ Player::newPlayer"), 1);
    EXPECT_EQ(p->info().prop_size(), 2);
    EXPECT_EQ(p->getPropsNum(1007), 5u);
    EXPECT_EQ(p->getPropsNum(1002), 1u);
    EXPECT_EQ(p->getPropsNum(4242), 0u);
    EXPECT_EQ(p->info().goldnum(), buildsettings::kStartGold);
    EXPECT_TRUE(p->getVoiceStat());
    EXPECT_EQ(p->getMaxScore(), 0u);
    EXPECT_FALSE(p->isHasGame());
    EXPECT_FALSE(fs::exists(savePath()));  // nothing written until a save

    ASSERT_TRUE(p->saveData());
    const std::vector<unsigned char> plain =
        decryptCopy(gametest::readBytes(savePath()), gametest::profileKey());
    // The check (field 15, fixed32) first, then fields 1, 2, 4, 5, 5, 7 in
    // that order: varint 1, varint 2, bytes 4, ...
    const unsigned char* msg = nullptr;
    std::size_t len = 0;
    ASSERT_EQ(SaveRecord::unframe(plain.data(), plain.size(), msg, len), SaveRecord::Status::Ok);
    PlayerInfo decoded;
    ASSERT_TRUE(decoded.ParseFromArray(msg, static_cast<int>(len)));
    std::vector<int> tags;
    // Walks the wire format by hand, because a parsed PlayerInfo no longer shows the order of its
    // fields. Reading the key as a single byte works only for field numbers up to 15: the check's
    // key is 15 * 8 + 5 = 125, still below 128.
    for (std::size_t i = 0; i < len;) {
        const unsigned key = msg[i++];
        tags.push_back(static_cast<int>(key >> 3));
        switch (key & 7) {
            case 0:
                // A varint runs on while the high bit is set. The increment inside the condition
                // also steps over the final byte, so the empty body is enough.
                while (msg[i++] & 0x80) {
                }
                break;
            case 2: {
                // The length is itself a varint, seven bits per byte with the lowest group first.
                // The 120-byte rank needs a single length byte. The payload is then skipped whole,
                // so the fields inside nested messages do not get into tags.
                std::size_t n = 0;
                int shift = 0;
                unsigned char b;
                do {
                    b = msg[i++];
                    n |= static_cast<std::size_t>(b & 0x7f) << shift;
                    shift += 7;
                } while (b & 0x80);
                i += n;
                break;
            }
            case 5:
                i += 4;
                break;
            default:
                FAIL() << "unexpected wire type";
        }
    }
    // Field 5 appears twice because each prop is written as its own entry. The check stands ahead
    // of lower-numbered fields, so it is put in front of the message rather than in number order.
    EXPECT_EQ(tags, (std::vector<int>{15, 1, 2, 4, 5, 5, 7}));
    ASSERT_EQ(decoded.rank().size(), 120u);
    EXPECT_EQ(decoded.rank(), Player::defaultRank());
    EXPECT_EQ(static_cast<unsigned char>(decoded.rank()[0]), 11);  // first tag
    // 9000 is 0x2328, stored as 0x28 then 0x23. Read as twelve-byte rows, the 120 bytes make ten,
    // and offset 108 = 9 * 12 starts the last one, with tag 20 and a score of 200 four bytes
    // further on. The casts matter for values above 127, where char may be signed.
    EXPECT_EQ(static_cast<unsigned char>(decoded.rank()[4]) | decoded.rank()[5] << 8,
              9000);  // its score
    EXPECT_EQ(static_cast<unsigned char>(decoded.rank()[108]), 20);
    EXPECT_EQ(static_cast<unsigned char>(decoded.rank()[112]), 200);
}

TEST_F(PlayerTest, ToolLevelsAndUses) {
    {
        // This player has to end before the hand-made save is written below, or its closing save
        // would replace that file.
        auto p = open();
        EXPECT_EQ(p->getPropsLv(kPassCardId), 1);
        p->destroyProps(kPassCardId, 1);  // no level entry: no use recorded
        EXPECT_EQ(p->getPropsNum(kPassCardId), 2u);
        EXPECT_EQ(p->info().propinfo_size(), 0);
    }
    PlayerInfo info;
    info.set_goldnum(1);
    info.set_voice(true);
    info.set_maxscore(0);
    // Two records share the id: the prop holds how many are left, the propinfo holds the level and
    // how many were used. Spending one lowers the first and raises the second, so 2 held and 5
    // used become 0 held and 7 used.
    Prop* prop = info.add_prop();
    prop->set_id(kPassCardId);
    prop->set_num(2);
    RolePropInfo* tool = info.add_propinfo();
    tool->set_id(kPassCardId);
    tool->set_level(2);
    tool->set_num(5);
    const std::vector<unsigned char> file = saveFileFor(info, gametest::profileKey());
    gametest::writeBytes(savePath(), file.data(), file.size());

    auto p = open();
    EXPECT_EQ(p->getPropsLv(kPassCardId), 2);
    // A request for more than is held is refused whole: neither the stock nor the use count moves,
    // rather than the two available being taken.
    p->destroyProps(kPassCardId, 3);  // more than held: nothing changes
    EXPECT_EQ(p->getPropsNum(kPassCardId), 2u);
    EXPECT_EQ(p->info().propinfo(0).num(), 5u);
    p->destroyProps(kPassCardId, 1);
    EXPECT_EQ(p->info().propinfo(0).num(), 6u);
    p->destroyProps(kPassCardId, 1);
    EXPECT_EQ(p->info().propinfo(0).num(), 7u);
    EXPECT_EQ(p->getPropsNum(kPassCardId), 0u);
    p->destroyProps(kPassCardId, 1);  // none left
    EXPECT_EQ(p->info().propinfo(0).num(), 7u);
    // Zero is not more than the zero held, so a check on the amount alone would let this through.
    // It must still not create an entry for the id.
    p->destroyProps(999, 0);  // unknown id
    EXPECT_EQ(p->info().prop_size(), 1);
    // The pass card's entry stays in the list at zero, so adding to it again reuses index 0, and
    // only the unknown id appends a new entry, at index 1.
    p->addProps(999, 4);
    p->addProps(kPassCardId, 1);
    EXPECT_EQ(p->info().prop_size(), 2);
    EXPECT_EQ(p->info().prop(1).id(), 999u);
    EXPECT_EQ(p->getPropsNum(kPassCardId), 1u);
}

TEST_F(PlayerTest, BestScore) {
    auto p = open();
    EXPECT_EQ(p->setMaxScore(700), 1);
    EXPECT_EQ(p->setMaxScore(500), 0);
    EXPECT_EQ(p->getMaxScore(), 700u);
    // Equalling the best score is reported as 1, just like beating it; only a lower score gives 0.
    // The 48-bit value that follows would come back changed if the score passed through 32 bits
    // anywhere.
    EXPECT_EQ(p->setMaxScore(700), 1);
    EXPECT_EQ(p->setMaxScore(0xffffffffffffull), 1);
    EXPECT_EQ(p->getMaxScore(), 0xffffffffffffull);
}

TEST_F(PlayerTest, SavedRound) {
    auto p = open();
    PauseData out;
    EXPECT_FALSE(p->getGameData(out));
    EXPECT_EQ(count("Not has game data of the pause!"), 1);

    PauseData first = sampleSnapshot();
    PauseData second = sampleSnapshot();
    second.levelIndex = 7;
    p->newGame(first);
    EXPECT_EQ(count(" The game of last round  has released!"), 0);
    // The release line appears only when a snapshot is already held. The first newGame had nothing
    // to drop, and the second replaces the first instead of adding to it.
    p->newGame(second);
    EXPECT_EQ(count(" The game of last round  has released!"), 1);
    ASSERT_TRUE(p->isHasGame());
    // The snapshot is stored as the raw bytes of PauseData, so this number pins the struct's
    // layout: adding, removing or resizing a field would make older snapshots the wrong length or
    // shift their contents.
    EXPECT_EQ(p->info().game().size(), 736u);
    ASSERT_TRUE(p->getGameData(out));
    EXPECT_EQ(std::memcmp(&out, &second, sizeof out), 0);

    clearLines();
    ASSERT_TRUE(p->saveData());
    EXPECT_EQ(count("has game at save player info"), 1);
    p->releaseGame();
    EXPECT_FALSE(p->isHasGame());
    ASSERT_TRUE(p->saveData());
    p.reset();
    auto again = open();
    EXPECT_FALSE(again->isHasGame());
}

TEST_F(PlayerTest, ShortSnapshotIsReportedNotCopied) {
    PlayerInfo info;
    info.set_goldnum(1);
    info.set_voice(false);
    info.set_maxscore(3);
    // 100 bytes instead of 736. Copying them would leave the caller with a half-filled round, so
    // getGameData must report failure and leave its output as it was, which the sample's
    // levelIndex of 25 shows.
    info.set_game(std::string(100, '\x07'));
    const std::vector<unsigned char> file = saveFileFor(info, gametest::profileKey());
    gametest::writeBytes(savePath(), file.data(), file.size());
    auto p = open();
    PauseData out = sampleSnapshot();
    EXPECT_FALSE(p->getGameData(out));
    EXPECT_EQ(count("game data of the pause erro!"), 1);
    EXPECT_EQ(out.levelIndex, 25);
}

TEST_F(PlayerTest, ShorterSaveAfterALongerOneReadsBackTheNewProfile) {
    auto p = open();
    p->newGame(sampleSnapshot());
    ASSERT_TRUE(p->saveData());
    const auto longSize = fs::file_size(savePath());
    p->releaseGame();
    p->setMaxScore(77);
    ASSERT_TRUE(p->saveData());
    // The size has to be checked directly. Unframing accepts bytes after the record, so an old
    // tail left behind by overwriting in place would still load correctly and go unnoticed by the
    // assertions below.
    EXPECT_LT(fs::file_size(savePath()), longSize);
    EXPECT_EQ(fs::file_size(savePath()) % 16, 0u);
    p.reset();
    auto again = open();
    EXPECT_FALSE(again->isHasGame());
    EXPECT_EQ(again->getMaxScore(), 77u);
    EXPECT_TRUE(asideFiles().empty());
}

TEST_F(PlayerTest, SaveFileIsPrivateAndReplacedWhole) {
    auto p = open();
    ASSERT_TRUE(p->saveData());
    struct stat st;
    ASSERT_EQ(::stat(savePath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_FALSE(fs::exists(savePath() + ".tmp"));
    // A missing folder makes the save fail and say so.
    engine::FileUtils::getInstance().setWritablePath(saveDir());
    fs::remove_all(saveDir());
    clearLines();
    EXPECT_FALSE(p->saveData());
    EXPECT_TRUE(logged("cannot save the profile"));
    // The folder is put back because p is still alive and saves once more when the test body ends.
    fs::create_directories(saveDir());
}

TEST_F(PlayerTest, DestructorSaves) {
    {
        auto p = open();
        p->setVoiceStat(false);
        p->setMaxScore(9);
    }
    auto again = open();
    EXPECT_FALSE(again->getVoiceStat());
    EXPECT_EQ(again->getMaxScore(), 9u);
}

TEST_F(PlayerTest, UnsoundFilesAreKeptAsideAndANewPlayerStarts) {
    const std::string key = gametest::profileKey();
    auto encrypted = [&](std::vector<unsigned char> plain) {
        encrypt(plain.data(), plain.size(), reinterpret_cast<const unsigned char*>(key.data()),
                key.size());
        return plain;
    };
    // Unlike the layout test's records, these are encrypted, so they pass through the whole
    // opening path. The fill value also becomes the message: 26 bytes of 0xff (32 - 5 - 1) sit in
    // sound framing but form a field key that never ends, so only the parser can refuse them.
    auto framed = [&](std::uint32_t l, unsigned p, std::size_t size, unsigned char fill) {
        std::vector<unsigned char> r(size, fill);
        for (int i = 0; i < 4; ++i)
            r[static_cast<std::size_t>(i)] = static_cast<unsigned char>(l >> (8 * i));
        r[4] = static_cast<unsigned char>(p);
        return encrypted(r);
    };
    PlayerInfo good;
    good.set_goldnum(5);
    good.set_voice(false);
    good.set_maxscore(1);
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"partial block", std::vector<unsigned char>(17, 1), "whole number of blocks"},
        {"L not a multiple of 16", framed(24, 1, 32, 0), "record length"},
        {"L beyond the file", framed(48, 1, 32, 0), "record length"},
        {"L below 5 + p", framed(16, 16, 16, 0), "record length"},
        {"p zero", framed(16, 0, 16, 0), "fill count"},
        {"p beyond 16", framed(32, 20, 32, 0), "fill count"},
        {"message does not parse", framed(32, 1, 32, 0xff), "does not parse"},
        {"another key", saveFileFor(good, "999999999999999999"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case must find exactly one kept file, so those left by the case before are removed
        // first.
        for (const std::string& f : asideFiles()) fs::remove(f);
        gametest::writeBytes(savePath(), c.bytes.data(), c.bytes.size());
        clearLines();
        {
            auto p = open();
            EXPECT_EQ(count("New a new game db @ Player::newPlayer"), 1);
            EXPECT_EQ(p->getPropsNum(kPassCardId), 3u);
            EXPECT_TRUE(p->getVoiceStat());
            // The damaged file is moved, not copied, so its path is free and the new player's
            // first save cannot overwrite the only copy of the old bytes.
            EXPECT_FALSE(fs::exists(savePath()));
            const std::vector<std::string> aside = asideFiles();
            ASSERT_EQ(aside.size(), 1u);
            EXPECT_EQ(gametest::readBytes(aside[0]),
                      c.bytes);  // the old bytes are kept as they were
            EXPECT_TRUE(logged("kept as " + aside[0]));
            EXPECT_TRUE(logged(c.reason));
            ASSERT_TRUE(p->saveData());
        }
        // By now both the explicit save and the destructor's save have run, and neither may add to
        // or remove from the kept files.
        EXPECT_EQ(asideFiles().size(), 1u);  // the save did not touch the kept copy
    }
}

TEST_F(PlayerTest, UnreadableSaveIsKeptAsideToo) {
    // A directory with something in it stands where the save should be, so reading it fails
    // whatever the user's permissions, even as root. Finding the inner folder under the new name
    // shows that the whole thing was moved.
    fs::create_directories(savePath() + "/inside");
    auto p = open();
    EXPECT_EQ(count("New a new game db @ Player::newPlayer"), 1);
    const std::vector<std::string> aside = asideFiles();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(fs::is_directory(aside[0] + "/inside"));
    EXPECT_TRUE(logged("cannot be read"));
    EXPECT_TRUE(p->saveData());
}

// Files kept aside in the same second take "-1", "-2", ...; with every name up
// to "-999" taken the next damaged save goes to "-1000", and none of the kept
// files is renamed over.
TEST_F(PlayerTest, KeptAsideFilesAreNeverRenamedOver) {
    const std::time_t now = std::time(nullptr);
    // The second may turn while the files are written and the save is opened
    // (a loaded machine, a sanitizer build): every second the open can fall in
    // is planted in full.
    const int seconds = 4;
    // Each second gets the bare name and the suffixes 1 to 999, a thousand files. Whichever of
    // these seconds the open falls in, the first free name is the one ending in -1000.
    for (std::time_t t = now; t < now + seconds; ++t) {
        const std::string base = savePath() + ".bad-" + std::to_string(static_cast<long long>(t));
        gametest::writeText(base, "kept");
        for (int i = 1; i <= 999; ++i) gametest::writeText(base + "-" + std::to_string(i), "kept");
    }
    const std::vector<unsigned char> damaged(17, 1);
    gametest::writeBytes(savePath(), damaged.data(), damaged.size());
    auto p = open();
    EXPECT_EQ(count("New a new game db @ Player::newPlayer"), 1);
    std::vector<std::string> fresh;
    // The planted files all hold the same four bytes, so any other content marks the one added by
    // this open. A planted file that had been renamed over would show up in the total below, which
    // must be 4 * 1000 + 1 = 4001.
    for (const std::string& f : asideFiles())
        if (gametest::readBytes(f) != std::vector<unsigned char>{'k', 'e', 'p', 't'})
            fresh.push_back(f);
    ASSERT_EQ(fresh.size(), 1u);
    EXPECT_EQ(fresh[0].substr(fresh[0].size() - 5), "-1000");
    EXPECT_EQ(gametest::readBytes(fresh[0]), damaged);
    EXPECT_EQ(asideFiles().size(), seconds * 1000u + 1u);
    EXPECT_TRUE(logged("kept as " + fresh[0]));
}

TEST_F(PlayerTest, EmptySaveIsANewPlayerWithOneWarningAndNothingKeptAside) {
    gametest::writeText(savePath(), "");
    auto p = open();
    EXPECT_EQ(count("New a new game db @ Player::newPlayer"), 1);
    EXPECT_EQ(count(savePath() + " is empty; a new player starts"), 1);
    EXPECT_TRUE(asideFiles().empty());
}

// Golden save files made with the default profile key; any change in the
// bytes of the format shows here. The two "older" files were written before
// saves carried a check and must keep loading; saving them again writes the
// checked form. SORTFALL_WRITE_FIXTURES=1 writes the checked files anew.
class GoldenSaveTest : public PlayerTest {
  protected:
    static std::string fixture(const char* name) {
        return std::string(SORTFALL_FIXTURES) + "/" + name;
    }
    // Only the variable's presence counts, not its value: setting it to 0 also turns writing on.
    bool writing() const { return std::getenv("SORTFALL_WRITE_FIXTURES") != nullptr; }
    // The assertion leaves only this helper, not the calling test. An absent fixture is therefore
    // reported here by name, and the test goes on without a save in place.
    void load(const char* name) {
        const std::vector<unsigned char> bytes = gametest::readBytes(fixture(name));
        ASSERT_FALSE(bytes.empty()) << name;
        gametest::writeBytes(savePath(), bytes.data(), bytes.size());
    }
    // Saves and compares with a checked fixture (or writes it).
    void expectSavedAs(Player& p, const char* name) {
        ASSERT_TRUE(p.saveData());
        // In writing mode the fixture has just been copied from the save, so the comparison below
        // agrees by construction. It tests the format only when the variable is unset.
        if (writing()) {
            fs::copy_file(savePath(), fixture(name), fs::copy_options::overwrite_existing);
        }
        EXPECT_EQ(gametest::readBytes(savePath()), gametest::readBytes(fixture(name))) << name;
    }
    void expectNewPlayerStock(const Player& p) {
        // The expected gold is the default, not the build's own setting, because the fixture's
        // value was fixed when it was written and a build with other settings must still load it.
        EXPECT_EQ(p.info().goldnum(), buildsettings::defaults::kStartGold);
        EXPECT_TRUE(p.getVoiceStat());
        EXPECT_EQ(p.getPropsNum(kPassCardId), 3u);
        EXPECT_EQ(p.getMaxScore(), 0u);
        EXPECT_FALSE(p.isHasGame());
        EXPECT_EQ(p.info().rank(), Player::defaultRank());
    }
    void expectSnapshotPlayer(const Player& p) {
        EXPECT_FALSE(p.getVoiceStat());
        EXPECT_EQ(p.getMaxScore(), 12345u);
        EXPECT_EQ(p.getPropsNum(kPassCardId), 1u);
        EXPECT_EQ(p.getPropsNum(1002), 4u);
        ASSERT_TRUE(p.isHasGame());
        PauseData out;
        ASSERT_TRUE(p.getGameData(out));
        const PauseData want = sampleSnapshot();
        EXPECT_EQ(std::memcmp(&out, &want, sizeof out), 0);
        // Bytes of the snapshot as laid out: sequence at 20, rule id at 28.
        const std::string& game = p.info().game();
        // These offsets are fixed by files already written, and each value fits in its lowest
        // byte, which comes first. They would catch a reordering of fields that the struct
        // comparison above might not pinpoint.
        EXPECT_EQ(game[20], 1);
        EXPECT_EQ(game[28], 35);
    }
};

TEST_F(GoldenSaveTest, OlderNewPlayerLoadsAndSavesChecked) {
    load("new-player.game.db");
    {
        auto p = open(defaultProfileKey());
        EXPECT_EQ(count("New a new game db @ Player::newPlayer"), 0);
        expectNewPlayerStock(*p);
        expectSavedAs(*p, "new-player.checked.game.db");
    }
    auto again = open(defaultProfileKey());
    EXPECT_TRUE(asideFiles().empty());
    expectNewPlayerStock(*again);
    // A brand-new player matches the fixture only if it starts with the same gold, so builds that
    // change that setting skip this part.
    if (buildsettings::kStartGold == buildsettings::defaults::kStartGold) {
        // The order matters: ending this player saves its profile once more. If the file were
        // removed first, that save would bring it back, and the next open would load it instead of
        // starting a new player.
        again.reset();
        fs::remove(savePath());
        auto fresh = open(defaultProfileKey());
        expectSavedAs(*fresh, "new-player.checked.game.db");
    }
}

TEST_F(GoldenSaveTest, OlderPlayerWithASnapshotLoadsAndSavesChecked) {
    load("snapshot.game.db");
    {
        auto p = open(defaultProfileKey());
        expectSnapshotPlayer(*p);
        expectSavedAs(*p, "snapshot.checked.game.db");
    }
    auto again = open(defaultProfileKey());
    EXPECT_TRUE(asideFiles().empty());
    expectSnapshotPlayer(*again);
}

// The checked file with one byte changed (byte 40, inside the message): kept
// aside as it is, a new player starts, and the damage is never saved over.
TEST_F(GoldenSaveTest, CheckedFileWithAChangedByteIsKeptAside) {
    const std::vector<unsigned char> damaged =
        gametest::readBytes(fixture("snapshot.checked-damaged.game.db"));
    // The damaged fixture is derived from the checked one, which the test before this writes in
    // the same mode. GoogleTest runs a suite's tests in the order they are defined unless
    // shuffled, so that file is already up to date here.
    if (writing()) {
        std::vector<unsigned char> bytes = gametest::readBytes(fixture("snapshot.checked.game.db"));
        ASSERT_GT(bytes.size(), 40u);
        bytes[40] ^= 0x01;
        gametest::writeBytes(fixture("snapshot.checked-damaged.game.db"), bytes.data(),
                             bytes.size());
    }
    load("snapshot.checked-damaged.game.db");
    auto p = open(defaultProfileKey());
    EXPECT_EQ(count("New a new game db @ Player::newPlayer"), 1);
    EXPECT_TRUE(logged("damaged"));
    const std::vector<std::string> aside = asideFiles();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(gametest::readBytes(aside[0]),
              gametest::readBytes(fixture("snapshot.checked-damaged.game.db")));
    EXPECT_FALSE(p->isHasGame());
}

// Every single-byte change of a checked save is noticed: the framing refuses
// a garbled first block, the check catches the rest, fill included.
TEST_F(GoldenSaveTest, EveryChangedByteOfACheckedSaveIsNoticed) {
    const std::vector<unsigned char> good =
        gametest::readBytes(fixture("snapshot.checked.game.db"));
    ASSERT_FALSE(good.empty());
    const std::string profileKey = defaultProfileKey();
    const auto* key = reinterpret_cast<const unsigned char*>(profileKey.data());
    const std::size_t keyLength = profileKey.size();
    int missed = 0;
    for (std::size_t at = 0; at < good.size(); ++at) {
        // The masks change the lowest bit, the highest bit and all eight. Each try starts from a
        // new copy, so exactly one byte differs from the good file.
        for (unsigned char flip : {0x01, 0x80, 0xFF}) {
            std::vector<unsigned char> bytes = good;
            bytes[at] ^= flip;
            PlayerInfo info;
            if (SaveRecord::read(bytes, key, keyLength, info) == SaveRecord::Status::Ok) {
                ++missed;
                // ADD_FAILURE does not stop the loop, so one run lists every position that slips
                // through.
                ADD_FAILURE() << "byte " << at << " ^ " << int(flip) << " loads as a profile";
            }
        }
    }
    EXPECT_EQ(missed, 0);
    // The control: the untouched bytes load under the same key, so the refusals above come from
    // the changed byte and not from a wrong key or a stale fixture.
    std::vector<unsigned char> intact = good;
    PlayerInfo info;
    EXPECT_EQ(SaveRecord::read(intact, key, keyLength, info), SaveRecord::Status::Ok);
    EXPECT_FALSE(info.has_check());  // dropped once verified
}

// A child saves in a loop and is killed at random moments; every time, the file
// must load as a complete profile. The child keeps an invariant in each save
// (pass cards = 3 + best score; a snapshot exactly when the score is odd, whose
// score field equals the best score), so a torn or mixed file would show.
TEST_F(PlayerTest, KilledWhileSavingLeavesACompleteProfile) {
    {
        // A complete save must exist before the first child starts. Otherwise a child killed
        // before finishing its first save would leave no file, and the parent would rightly start
        // a new player and fail the round.
        auto p = open();
        ASSERT_TRUE(p->saveData());
    }
    std::mt19937 rng(4711);
    std::uniform_int_distribution<int> delayUs(0, 4000);
    std::uint64_t best = 0;
    const int kills = 200;
    int killedMidSave = 0;
    for (int round = 0; round < kills; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The fork gave the child its own copy of the log sink, so clearing it here leaves the
            // parent's line counting untouched.
            engine::setLogSink({});
            auto p = open();
            for (int i = 0; i < 100000; ++i) {
                // Each child carries on from the score on disk. Score and cards rise together:
                // score 1 goes with 4 cards and a snapshot, score 2 with 5 cards and none. The
                // save comes only after all the changes, so the states in between exist in memory
                // alone.
                const std::uint64_t next = p->getMaxScore() + 1;
                p->setMaxScore(next);
                p->addProps(kPassCardId, 1);
                if (next % 2 == 1) {
                    PauseData pd = sampleSnapshot();
                    pd.score = next;
                    p->newGame(pd);
                } else if (p->isHasGame()) {
                    p->releaseGame();
                }
                p->saveData();
            }
            ::_exit(0);
        }
        ::usleep(static_cast<useconds_t>(delayUs(rng)));
        ::kill(child, SIGKILL);
        // The child is waited for before the folder is examined, so no other process can still be
        // writing while the parent checks.
        int status = 0;
        ::waitpid(child, &status, 0);
        // A leftover temporary file means the kill landed after a save had begun and before it
        // replaced the old file, the moment this test is after.
        if (fs::exists(savePath() + ".tmp")) ++killedMidSave;

        clearLines();
        auto p = open();
        ASSERT_EQ(count("New a new game db @ Player::newPlayer"), 0) << "round " << round;
        ASSERT_TRUE(asideFiles().empty()) << "round " << round;
        const std::uint64_t score = p->getMaxScore();
        // Equality is allowed because a child may die before finishing a save. A lower score would
        // mean that a profile already seen on disk had been lost.
        ASSERT_GE(score, best) << "round " << round;
        best = score;
        ASSERT_EQ(p->getPropsNum(kPassCardId), 3 + score) << "round " << round;
        ASSERT_EQ(p->isHasGame(), score % 2 == 1) << "round " << round;
        if (p->isHasGame()) {
            PauseData pd;
            ASSERT_TRUE(p->getGameData(pd));
            ASSERT_EQ(pd.score, score);
        }
        // This save also has to work with a leftover temporary file in the way. Replacing it here
        // keeps one interrupted save from being counted again in the next round.
        p.reset();  // saves the same profile again
    }
    EXPECT_GT(best, 0u);
    std::printf("kills that left a half-done save behind: %d of %d\n", killedMidSave, kills);
    EXPECT_GT(killedMidSave, 0);  // the kills did land inside saves
}

}  // namespace
