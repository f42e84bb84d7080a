// A player's terminal shows warnings and errors only: the engine's lines about
// missing or unreadable files must reach it, the debug lines must not.

#include "EngineTestUtil.h"

#include "engine/AudioEngine.h"
#include "engine/FileUtils.h"
#include "engine/LabelTTF.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using FileWarningsTest = enginetest::EngineTest;

TEST_F(FileWarningsTest, MissingAndUnreadableFilesReachTheTerminal) {
    // Each name is new to the process: the engine logs a missing file once.
    const std::string tag = std::to_string(::getpid());
    // writeFile returns the full path, so this file is found without any search path and the
    // failure comes from its contents.
    const std::string garbage = writeFile("garbage.png", "not a picture at all");
    const std::string badAtlas = writeFile("bad.plist", "<plist><dict>");
    // Each row pairs an action with text its warning must contain. The lambdas hold references to
    // the locals above, so they may only run inside this test. The damaged atlas row asks only for
    // the file's path, leaving the wording open.
    const struct {
        const char* what;
        std::function<void()> act;
        std::string shown;
    } cases[] = {
        {"missing picture",
         [&] { engine::TextureCache::getInstance().addImage("nowhere-" + tag + ".png"); },
         "cannot find picture: nowhere-" + tag + ".png"},
        {"picture that does not decode", [&] { engine::Texture::createFromFile(garbage); },
         "cannot decode picture: " + garbage},
        {"missing atlas",
         [&] {
             engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("gone-" + tag +
                                                                             ".plist");
         },
         "cannot find sprite atlas: gone-" + tag + ".plist"},
        {"damaged atlas",
         [&] { engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(badAtlas); },
         badAtlas},
        {"missing frame",
         [&] {
             engine::SpriteFrameCache::getInstance().getSpriteFrameByName("frame-" + tag + ".png");
         },
         "no sprite frame named frame-" + tag + ".png"},
        {"missing font", [&] { engine::LabelTTF::create("x", "NoFont" + tag, 20); },
         "cannot find font: NoFont" + tag},
        {"missing sound",
         [&] { engine::AudioEngine::getInstance().playEffect("silence-" + tag + ".ogg"); },
         "cannot find sound: silence-" + tag + ".ogg"},
    };
    // SetUp turned terminal output off, so it has to be on before the first capture.
    engine::setLogToStderr(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied per case, so that logCount() below cannot be satisfied by a line from an earlier
        // row.
        logLines.clear();
        ::testing::internal::CaptureStderr();
        c.act();
        // Logged inside the same capture as the warning, which shows that the two kinds of line
        // are told apart while terminal output is on.
        engine::log("a debug line");
        const std::string shown = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(shown.find(c.shown), std::string::npos) << shown;
        EXPECT_EQ(shown.find("a debug line"), std::string::npos) << shown;
        // At least one, not exactly one: an action may log the text more than once.
        EXPECT_GE(logCount(c.shown), 1) << "the sink reads the same text";
    }
    engine::setLogToStderr(false);
}

}  // namespace
