// saveinspect: prints a player's save file ("game.db") as text: gold, sound,
// props, tool levels and uses, best score, the ranking table and the round
// snapshot if one is held. The key is the build's profile key unless
// --key-file names a file holding another (its first line).
//
//   saveinspect [--key-file FILE] game.db
//
// Exit status: 0 for a sound profile, 1 when the file cannot be read, cannot
// be decrypted (wrong key or damaged file) or is not a sound profile, 2 for
// bad arguments; --help prints the usage.

#include "BuildSettings.h"
#include "player.pb.h"
#include "profile/PauseData.h"
#include "profile/SaveRecord.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr const char* kUsage =
    "usage: saveinspect [--key-file FILE] game.db\n"
    "Prints a save file as text: gold, sound, props, tool levels, best score, ranking and\n"
    "the held round. The key is the build's profile key unless --key-file names a file\n"
    "whose first line holds another.\n";

// Returns the exit status for bad arguments, so main can write return usage().
int usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

// Why a file was refused, in the words of someone who holds it.
std::string refusal(SaveRecord::Status status) {
    // Sorts the statuses by what the user can do about them: framing errors point at the key or a
    // damaged file, while BadMessage falls through to the last return. Ok is listed to keep the
    // switch complete; main calls this only for other statuses.
    switch (status) {
        case SaveRecord::Status::Empty:
            return "empty file";
        case SaveRecord::Status::BadFileLength:
        case SaveRecord::Status::BadRecordLength:
        case SaveRecord::Status::BadFill:
        case SaveRecord::Status::BadCheck:
            // The framing is checked after decryption: a wrong key or a damaged
            // file both leave it unsound.
            return std::string("cannot decrypt: wrong key or damaged file (") +
                   SaveRecord::describe(status) + ")";
        case SaveRecord::Status::BadMessage:
        case SaveRecord::Status::Ok:
            break;
    }
    return std::string("not a sound profile: ") + SaveRecord::describe(status);
}

// Binary mode keeps the bytes as they are on disk. Reaching the end of the file is normal, so only
// bad() counts as a read failure. An empty file succeeds with an empty vector.
bool readFile(const std::string& path, std::vector<unsigned char>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Builds the value byte by byte, lowest first, so the result depends neither on the host's byte
// order nor on alignment. The bytes 2C 01 00 00 give 300. The caller must make sure that sizeof(T)
// bytes exist at offset.
template <typename T>
T readLittle(const std::string& bytes, std::size_t offset) {
    T value = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        // The cast to unsigned char stops bytes from 0x80 up from being sign-extended, and
        // widening to T before the shift gives the high bytes of a 64-bit value room.
        value = static_cast<T>(value | static_cast<T>(static_cast<unsigned char>(bytes[offset + i]))
                                           << (8 * i));
    }
    return value;
}

void printRank(const std::string& rank) {
    if (rank.empty()) {
        std::printf("ranking: none\n");
        return;
    }
    std::printf("ranking: %zu bytes\n", rank.size());
    // Each entry takes 12 bytes: a 4-byte tag, then an 8-byte score. The condition admits whole
    // entries only, so 30 bytes print two entries and the last 6 bytes show up just in the size
    // above.
    for (std::size_t i = 0; i + 12 <= rank.size(); i += 12) {
        const auto tag = static_cast<std::int32_t>(readLittle<std::uint32_t>(rank, i));
        const auto score = readLittle<std::uint64_t>(rank, i + 4);
        std::printf("  %2zu. tag %" PRId32 " score %" PRIu64 "\n", i / 12 + 1, tag, score);
    }
}

void printSnapshot(const PlayerInfo& info) {
    if (!info.has_game()) {
        std::printf("round snapshot: none\n");
        return;
    }
    const std::string& game = info.game();
    // The copy below takes sizeof(PauseData) bytes, so shorter data must be turned away first.
    // Longer data is accepted and its tail ignored.
    if (game.size() < sizeof(PauseData)) {
        std::printf("round snapshot: %zu bytes (short, expected %zu)\n", game.size(),
                    sizeof(PauseData));
        return;
    }
    PauseData pd;
    // The snapshot is a raw memory image, so it reads correctly only if PauseData has the same
    // layout here as in the program that wrote it. Copying avoids reading the struct in place from
    // a string buffer that need not be aligned for it.
    std::memcpy(static_cast<void*>(&pd), game.data(), sizeof(PauseData));
    std::printf("round snapshot: held (%zu bytes)\n", game.size());
    std::printf("  level index %" PRId32 ", rule id %" PRId32 ", sequence %" PRId32 "\n",
                pd.levelIndex, pd.ruleId, pd.sequence);
    std::printf("  score %" PRIu64 ", combo %" PRId32 ", health %" PRId32 ", progress %.2f\n",
                pd.score, pd.combo, pd.health, static_cast<double>(pd.progress));
    std::printf("  items %" PRId32 "\n", pd.itemCount);
    // The count comes from the file, so it is clamped to 0..kMaxItems before it serves as a loop
    // bound. The line above prints it unclamped, which leaves an odd value visible.
    const int shown = pd.itemCount < 0 ? 0
                                       : (pd.itemCount > PauseData::kMaxItems ? PauseData::kMaxItems
                                                                              : pd.itemCount);
    for (int i = 0; i < shown; ++i) {
        const PauseItemData& item = pd.items[i];
        std::printf("    %2d. x %.1f y %.1f flicked %d landed %d\n", i + 1,
                    static_cast<double>(item.x), static_cast<double>(item.y), item.flicked,
                    item.landed);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // The length is passed explicitly, so a zero byte inside the key does not cut it short.
    std::string key(buildsettings::kProfileKey, sizeof(buildsettings::kProfileKey));
    std::string path;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        // As the last argument, with no file after it, --key-file fails this test and ends in the
        // usage branch because of its leading dash.
        if (arg == "--key-file" && i + 1 < argc) {
            std::vector<unsigned char> bytes;
            if (!readFile(argv[++i], bytes)) {
                std::fprintf(stderr, "saveinspect: cannot read key file %s\n", argv[i]);
                return 1;
            }
            key.assign(bytes.begin(), bytes.end());
            // Cuts at the first CR or LF, so either line ending works and the line break never
            // becomes part of the key. A file without a line break is used whole.
            const std::size_t eol = key.find_first_of("\r\n");
            if (eol != std::string::npos) key.resize(eol);
        } else if (arg.rfind('-', 0) == 0 || !path.empty()) {
            // Reached for an unknown option or a second path. A save file whose name starts with a
            // dash has to be given as ./-name.
            return usage();
        } else {
            path = arg;
        }
    }
    if (path.empty()) return usage();
    std::vector<unsigned char> bytes;
    if (!readFile(path, bytes)) {
        std::fprintf(stderr, "saveinspect: cannot read %s\n", path.c_str());
        return 1;
    }
    // Noted before the buffer goes to SaveRecord::read, so the report shows the size on disk
    // whatever the reading does to the buffer.
    const std::size_t fileSize = bytes.size();
    PlayerInfo info;
    const SaveRecord::Status status = SaveRecord::read(
        bytes, reinterpret_cast<const unsigned char*>(key.data()), key.size(), info);
    // info is printed only after Ok; on any other status nothing goes to stdout.
    if (status != SaveRecord::Status::Ok) {
        std::fprintf(stderr, "saveinspect: %s: %s\n", path.c_str(), refusal(status).c_str());
        return 1;
    }
    std::printf("file: %s (%zu bytes)\n", path.c_str(), fileSize);
    std::printf("gold: %" PRIu64 "\n", static_cast<std::uint64_t>(info.goldnum()));
    std::printf("sound: %s\n", info.voice() ? "on" : "off");
    std::printf("props: %d\n", info.prop_size());
    for (const Prop& prop : info.prop()) std::printf("  id %u count %u\n", prop.id(), prop.num());
    std::printf("tools: %d\n", info.propinfo_size());
    for (const RolePropInfo& tool : info.propinfo()) {
        std::printf("  id %u level %u uses %u\n", tool.id(), tool.level(), tool.num());
    }
    // has_maxscore tells a stored score of 0 from one that was never written.
    std::printf("best score: %" PRIu64 "%s\n", static_cast<std::uint64_t>(info.maxscore()),
                info.has_maxscore() ? "" : " (not set)");
    printRank(info.rank());
    printSnapshot(info);
    return 0;
}
