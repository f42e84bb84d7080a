#pragma once
// The real game, headless: a fresh temporary save folder per test, the built
// resources, the application object launched through the offscreen backend.
// Helpers speak in frames, touches and nodes; tests of each subsystem add
// their own words on top (see the headers beside their tests).

#include "BuildSettings.h"
#include "profile/SaveRecord.h"
#include "shell/AppDelegate.h"
#include <unistd.h>

#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Headless.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/UserDefault.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace flow {

class FlowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        dir_ = std::filesystem::temp_directory_path() /
               ("sortfall-flow-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        engine::FileUtils::getInstance().setSearchPaths({SORTFALL_BUILT_RESOURCES "/"});
        engine::FileUtils::getInstance().setWritablePath(saveDir());
        engine::UserDefault::getInstance().reset();
        engine::AudioEngine::getInstance().clearRecentEvents();
        engine::setLogToStderr(false);
        engine::setLogSink([this](const std::string& line) { lines_.push_back(line); });
    }
    void TearDown() override {
        stop();
        engine::setLogSink({});
        engine::setLogToStderr(true);
        engine::UserDefault::getInstance().reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // Settings written before launch, as a returning player would have them.
    void setSetting(const std::string& key, int value) {
        engine::UserDefault::getInstance().setIntegerForKey(key, value);
        engine::UserDefault::getInstance().flush();
    }
    int setting(const std::string& key, int fallback = 0) {
        return engine::UserDefault::getInstance().getIntegerForKey(key, fallback);
    }

    // Launches the game; the logo runs first.
    void launch() {
        headless_ = std::make_unique<engine::Headless>();
        app_ = std::make_unique<AppDelegate>();
        ASSERT_TRUE(headless_->start(app_.get()));
    }
    // Drops the scenes before the managers go, as the process end does.
    void stop() {
        headless_.reset();
        app_.reset();
    }

    engine::Headless& game() { return *headless_; }
    void frames(int n) { headless_->frames(n); }
    // Enough frames for a scene change's fade to finish.
    void settle() { headless_->frames(20); }
    void tap(float x, float y) { headless_->tap(engine::Point(x, y)); }
    void tapNode(const engine::Node* node) {
        ASSERT_NE(node, nullptr);
        const engine::Point p = node->convertToWorldSpace(
            engine::Point(node->getContentSize().width / 2, node->getContentSize().height / 2));
        headless_->tap(p);
    }
    void back() { headless_->back(); }
    // Runs frames until `done` holds, at most `limit` of them (a minute of play
    // unless said otherwise); false when it never held, so that a regression
    // that stops the game fails the test rather than hanging it.
    bool framesUntil(const std::function<bool()>& done, int limit = 3600) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            frames(1);
        }
        return done();
    }

    engine::Scene* scene() const { return engine::Director::getInstance().getRunningScene(); }
    // The running scene's first child of class T (the screen's layer), or null.
    template <typename T>
    T* screen() const {
        engine::Scene* s = scene();
        if (s == nullptr) return nullptr;
        for (const auto& child : s->getChildren())
            if (T* t = dynamic_cast<T*>(child.get())) return t;
        return nullptr;
    }
    engine::Node* byTag(int tag) const { return engine::Headless::findByTag(scene(), tag); }
    // The first node of class T anywhere under the running scene.
    template <typename T>
    T* find() const {
        return scene() ? findIn<T>(scene()) : nullptr;
    }
    template <typename T>
    static T* findIn(engine::Node* root) {
        if (T* t = dynamic_cast<T*>(root)) return t;
        for (const auto& child : root->getChildren())
            if (T* t = findIn<T>(child.get())) return t;
        return nullptr;
    }
    template <typename T>
    int countOf() const {
        return scene() ? countIn<T>(scene()) : 0;
    }
    template <typename T>
    static int countIn(engine::Node* root) {
        int n = dynamic_cast<T*>(root) ? 1 : 0;
        for (const auto& child : root->getChildren()) n += countIn<T>(child.get());
        return n;
    }

    std::vector<engine::AudioEvent> audio() const {
        return engine::AudioEngine::getInstance().recentEvents();
    }
    const std::vector<std::string>& lines() const { return lines_; }
    bool logged(const std::string& part) const {
        return std::any_of(lines_.begin(), lines_.end(),
                           [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }

    // Writes a screenshot to the build tree's shots/ folder for a person to look at.
    void shot(const std::string& name) {
        std::filesystem::create_directories(SORTFALL_SHOT_DIR);
        const std::string path = std::string(SORTFALL_SHOT_DIR) + "/" + name + ".png";
        EXPECT_TRUE(headless_->screenshot(path)) << "cannot write " << path;
    }
    // The mean brightness (0 to 255, the mean of red, green and blue) of the
    // drawn frame over a rectangle in design units, read every fourth pixel.
    double brightness(const engine::Rect& r) {
        double sum = 0;
        int n = 0;
        for (int y = int(r.getMinY()); y < int(r.getMaxY()); y += 4) {
            for (int x = int(r.getMinX()); x < int(r.getMaxX()); x += 4) {
                const engine::Color4B c = headless_->pixel(x, headless_->pixelsHigh() - 1 - y);
                sum += (c.r + c.g + c.b) / 3.0;
                ++n;
            }
        }
        return n > 0 ? sum / n : 0;
    }

    std::string saveDir() const { return (dir_ / "save").string() + "/"; }
    std::string savePath() const { return saveDir() + "game.db"; }
    // The profile as it stands on disk now, the game still running (what a
    // crash would leave); the voice switch of a new player when it does not read.
    PlayerInfo profileOnDisk() const {
        std::ifstream in(savePath(), std::ios::binary);
        std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
        const std::string key(buildsettings::kProfileKey, sizeof(buildsettings::kProfileKey));
        PlayerInfo info;
        const SaveRecord::Status status = SaveRecord::read(
            bytes, reinterpret_cast<const unsigned char*>(key.data()), key.size(), info);
        EXPECT_EQ(status, SaveRecord::Status::Ok) << SaveRecord::describe(status);
        return info;
    }

    std::filesystem::path dir_;

  private:
    std::unique_ptr<engine::Headless> headless_;
    std::unique_ptr<AppDelegate> app_;
    std::vector<std::string> lines_;
};

}  // namespace flow
