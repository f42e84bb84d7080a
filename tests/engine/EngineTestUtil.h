#pragma once
// Helpers for the engine's tests: a fixture that gives every test a fresh
// Director, Clock and log; a renderer that records what was drawn; frame and
// touch drivers that speak in design units; and a tiny BMP writer for real
// picture files in a temporary folder.

#include "TestPictures.h"
#include <unistd.h>

#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Misuse.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Texture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace enginetest {

struct DrawCall {
    const engine::Texture* texture = nullptr;
    engine::Rect src;
    bool rotated = false;
    engine::Rect dest;
    engine::AffineTransform nodeToWorld;
    std::uint8_t opacity = 255;
    engine::Color3B tint;
    engine::Rect world() const { return nodeToWorld.apply(dest); }
};

// Colours within `tolerance` of each other on every channel (alpha aside),
// and a colour as text for failure messages.
inline bool same(engine::Color4B a, engine::Color4B b, int tolerance = 2) {
    auto near = [&](int x, int y) { return std::abs(x - y) <= tolerance; };
    return near(a.r, b.r) && near(a.g, b.g) && near(a.b, b.b);
}

inline std::string str(engine::Color4B c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

class RecordingRenderer : public engine::Renderer {
  public:
    void drawTexture(engine::Texture& texture, const engine::Rect& srcPixels, bool rotated,
                     const engine::Rect& dest, const engine::AffineTransform& nodeToWorld,
                     std::uint8_t opacity, engine::Color3B tint) override {
        draws.push_back({&texture, srcPixels, rotated, dest, nodeToWorld, opacity, tint});
    }
    void fillRect(const engine::Rect& world, engine::Color4B colour) override {
        fills.push_back({world, colour});
    }
    struct Fill {
        engine::Rect world;
        engine::Color4B colour;
    };
    std::vector<DrawCall> draws;
    std::vector<Fill> fills;
};

// Turns the engine's misuse assertion into a record for as long as it lives,
// so a test sees what a release build does.
class MisuseRecorder {
  public:
    MisuseRecorder() {
        engine::setMisuseHandler([this](const std::string& what) { seen.push_back(what); });
    }
    ~MisuseRecorder() { engine::setMisuseHandler({}); }
    MisuseRecorder(const MisuseRecorder&) = delete;
    MisuseRecorder& operator=(const MisuseRecorder&) = delete;
    std::vector<std::string> seen;
};

class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Director::getInstance().reset();
        engine::Clock::getInstance().reset();
        engine::TextureCache::getInstance().removeAll();
        engine::setLogToStderr(false);
        engine::setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }
    void TearDown() override {
        engine::Director::getInstance().reset();
        engine::Clock::getInstance().reset();
        engine::TextureCache::getInstance().removeAll();
        engine::setLogSink({});
        engine::setLogToStderr(true);
        if (!savedSearchPaths_.empty())
            engine::FileUtils::getInstance().setSearchPaths(savedSearchPaths_);
        std::error_code ec;
        if (!tempDir_.empty()) std::filesystem::remove_all(tempDir_, ec);
    }

    // Resources are looked up in the test's own folder only, until the test ends.
    void searchResourcesInTempDir() {
        if (savedSearchPaths_.empty())
            savedSearchPaths_ = engine::FileUtils::getInstance().searchPaths();
        engine::FileUtils::getInstance().setSearchPaths({tempDir().string()});
    }

    static engine::Director& director() { return engine::Director::getInstance(); }

    // Runs a fresh scene as the first scene.
    engine::RefPtr<engine::Scene> runScene() {
        auto scene = engine::Scene::create();
        director().runWithScene(scene);
        return scene;
    }

    // One frame as the backend runs it: the clock, then the frame step.
    void frames(int n, float dt = 1.f / 60.f) {
        for (int i = 0; i < n; ++i) {
            engine::Clock::getInstance().advance(dt);
            director().mainLoopStep(dt);
        }
    }

    void down(float x, float y) { director().handleTouch(engine::TouchPhase::Began, {x, y}); }
    void move(float x, float y) { director().handleTouch(engine::TouchPhase::Moved, {x, y}); }
    void up(float x, float y) { director().handleTouch(engine::TouchPhase::Ended, {x, y}); }
    void tap(float x, float y) {
        down(x, y);
        up(x, y);
    }

    // Log lines that contain `part`.
    int logCount(const std::string& part) const {
        int n = 0;
        for (const auto& l : logLines)
            if (l.find(part) != std::string::npos) ++n;
        return n;
    }

    // A folder of its own for the test, removed afterwards.
    const std::filesystem::path& tempDir() {
        if (tempDir_.empty()) {
            auto base = std::filesystem::temp_directory_path();
            const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
            std::string name = std::string("sortfall-") + info->test_suite_name() + "-" +
                               info->name() + "-" + std::to_string(::getpid());
            for (char& c : name)
                if (c == '/') c = '_';
            tempDir_ = base / name;
            std::filesystem::create_directories(tempDir_);
        }
        return tempDir_;
    }

    std::string writeFile(const std::string& name, const std::string& content) {
        auto path = tempDir() / name;
        std::ofstream(path, std::ios::binary) << content;
        return path.string();
    }

    // A w x h picture of one colour, as a 24-bit BMP file.
    std::string writeBmp(const std::string& name, int w, int h, std::uint8_t r = 255,
                         std::uint8_t g = 255, std::uint8_t b = 255) {
        return writeBmpWith(name, w, h, [&](int, int) { return engine::Color3B{r, g, b}; });
    }

    // A w x h picture whose pixel (x, y), counted from the top left, is colour(x, y).
    std::string writeBmpWith(const std::string& name, int w, int h,
                             const std::function<engine::Color3B(int, int)>& colour) {
        const auto path = tempDir() / name;
        writePatternBmp(path, w, h, colour);
        return path.string();
    }

    std::vector<std::string> logLines;

  private:
    std::filesystem::path tempDir_;
    std::vector<std::string> savedSearchPaths_;
};

}  // namespace enginetest
