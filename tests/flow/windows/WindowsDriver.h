#pragma once
// The round's windows driven through the real game: a round layer in its own
// scene (with the round's background under it, for the pictures), windows
// added to it the way the round adds them, presses on the windows' buttons
// and what the game asked of the audio engine in between.

#include "FlowTest.h"
#include "map/smallLevelScene.h"
#include "profile/Player.h"
#include "round/GameFighting.h"
#include "shared/ShitVector.h"
#include "shared/UserInfo.h"
#include "shell/FirstInerface.h"
#include "shell/ProcessRecords.h"
#include "windows/PauseInterface.h"

#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

#include <algorithm>
#include <string>
#include <vector>

namespace windowsflow {

// Stands below the round and counts the touches that get through to it.
class TouchProbe : public engine::Layer {
  public:
    bool init() override {
        if (!Layer::init()) return false;
        setTouchPriority(10);
        setTouchEnabled(true);
        return true;
    }
    bool onTouchBegan(engine::Touch&) override {
        ++began;
        return true;
    }
    int began = 0;
};

struct Spot {
    float x, y;
};

class WindowsFlow : public flow::FlowTest {
  protected:
    static constexpr int kPauseTag = 767;

    void SetUp() override {
        FlowTest::SetUp();
        ProcessRecords::reset();
        // Levels 0..5 open, level 5 being played: past the first-round guide.
        for (int i = 0; i <= 5; ++i) Lv_SmJudge[i] = 1;
        Lv_SmJudge[40 + 5] = 1;
    }

    // Launches the game and runs a round layer alone in its scene.
    GameFighting* startRound() {
        launch();
        engine::RefPtr<GameFighting> round = GameFighting::create();
        engine::RefPtr<engine::Sprite> background = engine::Sprite::create("fightbg.png");
        background->setPosition(320.f, 568.f);
        round->addChild(background, -1);
        probe_ = engine::makeRef<TouchProbe>();
        engine::RefPtr<engine::Scene> s = engine::Scene::create();
        s->addChild(probe_);
        s->addChild(round);
        engine::Director::getInstance().replaceScene(s);
        settle();
        userInfo.screenState = 1;
        return screen<GameFighting>();
    }

    // Ends the game and forgets its profile, for the next case of a table.
    void freshGame() {
        stop();
        std::filesystem::remove_all(saveDir());
        std::filesystem::create_directories(saveDir());
    }

    // A new window of class T over the round, as the round adds it: at z,
    // with tag, the round's touch off; then one frame.
    template <typename T>
    T* cover(GameFighting* round, int z, int tag = engine::Node::kInvalidTag) {
        engine::RefPtr<T> window = T::create();
        EXPECT_NE(window, nullptr);
        if (!window) return nullptr;
        round->addChild(window, z, tag);
        round->setTouchEnabled(false);
        frames(1);
        return window.get();
    }

    // What the round's pause button does: the window at z 100000, tag 767,
    // and the round's pause flag up.
    PauseInterface* openPause(GameFighting* round) {
        GameFighting::m_controlBack = true;
        return cover<PauseInterface>(round, 100000, kPauseTag);
    }

    // A finger down and up on a spot, with one frame between and none after,
    // so the flags a button wrote are read before the round's next frame.
    void press(Spot at) {
        engine::AudioEngine::getInstance().clearRecentEvents();
        probeBefore_ = probe_ ? probe_->began : 0;
        game().down(engine::Point(at.x, at.y));
        frames(1);
        game().up(engine::Point(at.x, at.y));
    }
    // Did the last press get through every window to the probe below the round?
    bool pressReachedBelow() const { return probe_ && probe_->began > probeBefore_; }

    Player& player() {
        Player* p = Player::getSingletonPtr();
        EXPECT_NE(p, nullptr);
        return *p;
    }

    bool heardClick() const { return countEffect("btn.WAV") > 0; }
    int countEffect(const std::string& file) const {
        const auto events = audio();
        return int(std::count_if(events.begin(), events.end(), [&](const engine::AudioEvent& e) {
            return e.call == engine::AudioCall::PlayEffect && e.file == file;
        }));
    }

    static bool isRegistered(const engine::Layer* layer) {
        return engine::Director::getInstance().getTouchDispatcher().hasHandler(layer);
    }

    // The items of a window's menu, in the order they were added.
    static std::vector<engine::Node*> itemsOf(engine::Node* menu) {
        std::vector<engine::Node*> items;
        if (menu)
            for (const auto& child : menu->getChildren()) items.push_back(child.get());
        return items;
    }
    // The menu stands at (0, 0) and z, and holds items at these spots, in this order.
    static void expectMenu(const engine::Node* menu, int z, const std::vector<Spot>& spots) {
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->getLocalZOrder(), z);
        EXPECT_EQ(menu->getPosition(), engine::Point(0, 0));
        const auto items = itemsOf(const_cast<engine::Node*>(menu));
        ASSERT_EQ(items.size(), spots.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(items[i]->getPosition(), engine::Point(spots[i].x, spots[i].y));
        }
    }
    template <typename T>
    static engine::Menu* menuOf(T* window) {
        for (const auto& child : window->getChildren())
            if (auto* m = dynamic_cast<engine::Menu*>(child.get())) return m;
        return nullptr;
    }

    engine::RefPtr<TouchProbe> probe_;
    int probeBefore_ = 0;
};

}  // namespace windowsflow
