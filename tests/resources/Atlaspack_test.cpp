// The atlas packer, run as the build runs it, on small pictures in a temporary
// folder; its output is read back through the engine's sprite-frame cache.

#include <sys/wait.h>
#include <unistd.h>

#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Lets a unique_ptr own an SDL surface, so one is freed even when a failed ASSERT returns from the
// test halfway.
struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

// One opaque picture of a single colour. The name serves both as the file name and as the name its
// frame is looked up by.
struct Picture {
    std::string name;
    int w, h;
    std::uint8_t r, g, b;
};

// Frame names carry the test's prefix: the sprite-frame cache is shared by the
// whole program.
const std::vector<Picture> kPictures = {
    {"pk_tall.png", 12, 90, 255, 0, 0},   {"pk_Wide.PNG", 150, 10, 0, 255, 0},
    {"pk_square.png", 40, 40, 0, 0, 255}, {"pk_dot.png", 1, 1, 255, 255, 0},
    {"pk_mid.png", 64, 33, 255, 0, 255},  {"pk_mid2.png", 64, 33, 0, 255, 255},
};

// Gives each test its own folder with the sample pictures already written to "in". The engine's
// sprite-frame cache is not emptied between tests.
class Atlaspack : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/atlaspack_test_XXXXXX";
        // mkdtemp overwrites the X's in place, so the pattern must be a writable array and not a
        // pointer to a literal.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        fs::create_directories(dir_ / "in");
        for (const auto& p : kPictures)
            ASSERT_TRUE(writePicture(dir_ / "in" / p.name, p.w, p.h, p.r, p.g, p.b));
    }
    void TearDown() override {
        // With an error code, a failed clean-up does not throw out of TearDown. If SetUp stopped
        // before naming the folder, the path is empty and nothing is removed.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    static bool writePicture(const fs::path& path, int w, int h, std::uint8_t r, std::uint8_t g,
                             std::uint8_t b) {
        SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888));
        if (!s) return false;
        SDL_FillRect(s.get(), nullptr, SDL_MapRGBA(s->format, r, g, b, 255));
        return IMG_SavePNG(s.get(), path.c_str()) == 0;
    }

    // Runs the packer; returns its exit status.
    int pack(const std::string& args) const {
        // The command goes through a shell, so callers wrap each path in single quotes. Error
        // output is dropped because some tests make the packer fail on purpose.
        const std::string cmd =
            std::string("'") + SORTFALL_ATLASPACK + "' " + args + " 2>/dev/null";
        const int status = std::system(cmd.c_str());
        // std::system returns a wait status, not the exit code: exit code 2 usually arrives as
        // 512. Anything but a normal exit becomes -1, which no test takes for success.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Each path gets a leading space, so the result can follow the plist argument directly.
    std::string inputs() const {
        std::string s;
        for (const auto& p : kPictures) s += " '" + (dir_ / "in" / p.name).string() + "'";
        return s;
    }
    static std::string bytes(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    fs::path dir_;
};

TEST_F(Atlaspack, PacksEveryFrameApartAndTheEngineReadsThemBack) {
    const fs::path plist = dir_ / "pk.plist";
    ASSERT_EQ(pack("'" + plist.string() + "'" + inputs()), 0);
    ASSERT_TRUE(fs::exists(dir_ / "pk.png"));

    auto& cache = engine::SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache.addSpriteFramesWithFile(plist.string()));
    SurfacePtr loaded(IMG_Load((dir_ / "pk.png").c_str()));
    ASSERT_TRUE(loaded);
    // IMG_Load picks the pixel format from the file. Converting gives the four bytes per pixel, in
    // R, G, B, A order, that the loop below reads.
    SurfacePtr atlas(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ABGR8888, 0));
    ASSERT_TRUE(atlas);
    EXPECT_LE(atlas->w, 2048);
    EXPECT_LE(atlas->h, 2048);

    // Filled in the order of kPictures, one entry per picture, so an index here also finds the
    // name in the messages below.
    std::vector<engine::Rect> rects;
    for (const auto& p : kPictures) {
        SCOPED_TRACE(p.name);
        auto frame = cache.getSpriteFrameByName(p.name);
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->getOriginalSize().width, float(p.w));
        EXPECT_EQ(frame->getOriginalSize().height, float(p.h));
        EXPECT_EQ(frame->getOffset().x, 0.f);
        EXPECT_EQ(frame->getOffset().y, 0.f);
        const engine::Rect r = frame->getRect();
        // The pixel loop takes width and height as they lie in the atlas, which holds only for an
        // unrotated frame.
        ASSERT_FALSE(frame->isRotated());
        ASSERT_GE(r.origin.x, 0.f);
        ASSERT_GE(r.origin.y, 0.f);
        // These limits are ASSERTs because the loop below reads memory at these coordinates; a
        // frame past the edge must end the test first.
        ASSERT_LE(int(r.origin.x + r.size.width), atlas->w);
        ASSERT_LE(int(r.origin.y + r.size.height), atlas->h);
        // Every pixel of the frame's rectangle holds that picture's colour.
        int wrong = 0;
        for (int y = int(r.origin.y); y < int(r.origin.y + r.size.height); ++y) {
            for (int x = int(r.origin.x); x < int(r.origin.x + r.size.width); ++x) {
                const auto* px =
                    static_cast<const std::uint8_t*>(atlas->pixels) + y * atlas->pitch + x * 4;
                if (px[0] != p.r || px[1] != p.g || px[2] != p.b || px[3] != 255) ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0);
        rects.push_back(r);
    }
    // Two pixels of clear space between frames, so filtering never mixes neighbours.
    for (size_t i = 0; i < rects.size(); ++i) {
        for (size_t j = i + 1; j < rects.size(); ++j) {
            const auto& a = rects[i];
            const auto& b = rects[j];
            // Being apart on one axis is enough. A frame 40 wide at x 0 lets its neighbour start
            // at x 42 (0 + 40 + 2), but not at 41.
            const bool apart = a.origin.x + a.size.width + 2 <= b.origin.x ||
                               b.origin.x + b.size.width + 2 <= a.origin.x ||
                               a.origin.y + a.size.height + 2 <= b.origin.y ||
                               b.origin.y + b.size.height + 2 <= a.origin.y;
            EXPECT_TRUE(apart) << kPictures[i].name << " and " << kPictures[j].name;
        }
    }
}

// --trim cuts the clear margins off and keeps where the rest sits, so the
// frame's visible part lands where it was in the picture (node space, y up).
TEST_F(Atlaspack, TrimmedFramesKeepTheirSizeAndPlace) {
    const struct {
        const char* name;
        // Rows count down here but up in `trimmed`, so y becomes 30 - y - h: for tr_margins.png 30
        // - 3 - 19 = 8, for tr_corner.png 30 - 0 - 4 = 26. The clear picture keeps its top left
        // pixel, at 30 - 0 - 1 = 29.
        SDL_Rect block;  // the visible part, from the picture's top left; w 0: none
        engine::Rect trimmed;
    } cases[] = {
        {"tr_margins.png", {5, 3, 10, 19}, {5, 8, 10, 19}},  // odd margins: half-pixel offsets
        {"tr_corner.png", {0, 0, 7, 4}, {0, 26, 7, 4}},
        {"tr_whole.png", {0, 0, 40, 30}, {0, 0, 40, 30}},
        {"tr_clear.png", {0, 0, 0, 0}, {0, 29, 1, 1}},  // nothing visible: one pixel is kept
    };
    std::string args = "--trim --any-width '" + (dir_ / "tr.plist").string() + "'";
    for (const auto& c : cases) {
        SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, 40, 30, 32, SDL_PIXELFORMAT_ABGR8888));
        ASSERT_TRUE(s);
        // The clear pixels are white with alpha 0, so a trim that went by colour instead of alpha
        // would cut the wrong part.
        SDL_FillRect(s.get(), nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 0));
        if (c.block.w > 0) SDL_FillRect(s.get(), &c.block, SDL_MapRGBA(s->format, 0, 0, 255, 255));
        const fs::path path = dir_ / "in" / c.name;
        ASSERT_EQ(IMG_SavePNG(s.get(), path.c_str()), 0);
        args += " '" + path.string() + "'";
    }
    ASSERT_EQ(pack(args), 0);
    auto& cache = engine::SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache.addSpriteFramesWithFile((dir_ / "tr.plist").string()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto frame = cache.getSpriteFrameByName(c.name);
        ASSERT_TRUE(frame);
        // Trimming must not change the size the frame reports, or layouts built on it would shift.
        EXPECT_EQ(frame->getOriginalSize(), engine::Size(40, 30));
        EXPECT_EQ(frame->trimmedRect(), c.trimmed);
    }
}

// The two runs write the same file names into separate folders, so a picture name stored in the
// plist cannot make the bytes differ.
TEST_F(Atlaspack, TheSameFramesGiveTheSameBytesWhateverTheOrderGiven) {
    fs::create_directories(dir_ / "a");
    fs::create_directories(dir_ / "b");
    ASSERT_EQ(pack("'" + (dir_ / "a" / "pk.plist").string() + "'" + inputs()), 0);
    std::string reversed;
    for (auto it = kPictures.rbegin(); it != kPictures.rend(); ++it) {
        reversed += " '" + (dir_ / "in" / it->name).string() + "'";
    }
    ASSERT_EQ(pack("'" + (dir_ / "b" / "pk.plist").string() + "'" + reversed), 0);
    EXPECT_EQ(bytes(dir_ / "a" / "pk.plist"), bytes(dir_ / "b" / "pk.plist"));
    EXPECT_EQ(bytes(dir_ / "a" / "pk.png"), bytes(dir_ / "b" / "pk.png"));
}

TEST_F(Atlaspack, RefusesInputItCannotPackAndWritesNothing) {
    fs::create_directories(dir_ / "other");
    // Same file name as a sample but another size and colour, so the clash is in the name alone.
    ASSERT_TRUE(writePicture(dir_ / "other" / "pk_dot.png", 3, 3, 9, 9, 9));
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // packer runs.
    std::ofstream(dir_ / "in" / "broken.png") << "not a picture";
    const std::string in = " '" + (dir_ / "in" / "pk_square.png").string() + "'";
    // The missing and undecodable cases put a good picture first, so the packer must refuse the
    // whole run, not just skip the bad file. In the size case the picture is 150 wide against a
    // limit of 64.
    const struct {
        const char* what;
        std::string args;
    } cases[] = {
        {"missing picture", in + " '" + (dir_ / "in" / "nothing.png").string() + "'"},
        {"undecodable picture", in + " '" + (dir_ / "in" / "broken.png").string() + "'"},
        {"one name twice", " '" + (dir_ / "in" / "pk_dot.png").string() + "' '" +
                               (dir_ / "other" / "pk_dot.png").string() + "'"},
        {"frame larger than the largest texture",
         " --max-size 64 '" + (dir_ / "in" / "pk_Wide.PNG").string() + "'"},
        {"no frames", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path plist = dir_ / "bad.plist";
        EXPECT_NE(pack("'" + plist.string() + "'" + c.args), 0);
        EXPECT_FALSE(fs::exists(plist));
        EXPECT_FALSE(fs::exists(dir_ / "bad.png"));
    }
    // The input picture is good here, so only the output's name can be the reason for refusal.
    EXPECT_NE(pack("'" + (dir_ / "bad.xml").string() + "'" + in), 0) << "output not named .plist";
    EXPECT_FALSE(fs::exists(dir_ / "bad.xml"));
}

}  // namespace
