#pragma once
// A deterministic random player for soak runs: from a seed it taps (mostly on
// buttons it can see), swipes across the field, holds, presses back, and goes
// to the background and back, over whatever screen the game shows. After
// every frame it checks what must always hold and records the first breach.
// The same seed gives the same session.

#include "BuildSettings.h"
#include "map/SelectLvWin.h"
#include "map/smallLevelScene.h"
#include "profile/SaveRecord.h"
#include "round/GameFighting.h"
#include "shared/UserInfo.h"
#include "shell/FirstInerface.h"
#include "shell/LOGO.h"
#include "shell/shitKeypadDelegate.h"
#include "shop/MallScene.h"
#include "windows/HelpWin.h"
#include "windows/PauseInterface.h"
#include "windows/ResurrectWin.h"
#include "windows/SucessWin.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Headless.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Node.h"
#include "engine/Sprite.h"

#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace soak {

struct MonkeyReport {
    long frames = 0;
    long actions = 0;
    long relaunches = 0;  // the exit dialog's yes ended the game
    long saveChecks = 0;
    int maxNodes = 0;
    std::set<std::string> screens;  // "menu", "map", "round", ... seen on some frame
    std::string breach;             // empty while everything held
};

class Monkey {
  public:
    static constexpr int kNodeLimit = 4000;

    // `relaunch` starts the game again after it ended itself and answers the
    // new runner.
    Monkey(std::uint32_t seed, engine::Headless* game, std::string savePath,
           std::function<engine::Headless*()> relaunch)
        : random_(seed),
          game_(game),
          savePath_(std::move(savePath)),
          relaunch_(std::move(relaunch)) {}

    // Plays until `frames` frames have run or something breaks.
    MonkeyReport play(long frames) {
        while (report_.frames < frames && report_.breach.empty()) act();
        return report_;
    }

  private:
    float uniform(float lo, float hi) {
        return std::uniform_real_distribution<float>(lo, hi)(random_);
    }
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

    void act() {
        ++report_.actions;
        const int roll = below(100);
        if (roll < 40) {
            game_->tap(target());
            run(1 + below(20));
        } else if (roll < 65) {
            // A flick across the middle of the field, to either side, often
            // from something on screen (a falling word, say).
            const engine::Point from =
                below(2) ? spriteTarget(engine::Point(uniform(200, 440), uniform(350, 1000)))
                         : engine::Point(uniform(200, 440), uniform(350, 1000));
            const engine::Point to(below(2) ? uniform(0, 150) : uniform(490, 640),
                                   from.y + uniform(-200, 200));
            game_->swipe(from, to);
            run(1 + below(30));
        } else if (roll < 75) {
            const engine::Point at = target();
            game_->down(at);
            run(1 + below(40));
            game_->up(at);
            run(1);
        } else if (roll < 82) {
            game_->back();
            run(1 + below(10));
        } else if (roll < 84) {
            game_->background();
            checkSave();
            game_->foreground();
            run(1);
        } else {
            run(10 + below(200));
        }
    }

    // Mostly the centre of a button the player can see, or of some picture
    // (the map's lights and level buttons are pictures), else anywhere.
    engine::Point target() {
        std::vector<engine::Node*> items, sprites;
        if (engine::Scene* scene = engine::Director::getInstance().getRunningScene())
            collect(scene, items, sprites);
        const int roll = below(100);
        if (!items.empty() && roll < 55)
            return centreOf(items[static_cast<std::size_t>(below(int(items.size())))]);
        if (!sprites.empty() && roll < 85)
            return centreOf(sprites[static_cast<std::size_t>(below(int(sprites.size())))]);
        return engine::Point(uniform(0, 640), uniform(0, 1136));
    }
    engine::Point spriteTarget(const engine::Point& otherwise) {
        std::vector<engine::Node*> items, sprites;
        if (engine::Scene* scene = engine::Director::getInstance().getRunningScene())
            collect(scene, items, sprites);
        if (sprites.empty()) return otherwise;
        return centreOf(sprites[static_cast<std::size_t>(below(int(sprites.size())))]);
    }
    static engine::Point centreOf(engine::Node* node) {
        const engine::Size& s = node->getContentSize();
        return node->convertToWorldSpace(engine::Point(s.width / 2, s.height / 2));
    }
    static void collect(engine::Node* node, std::vector<engine::Node*>& items,
                        std::vector<engine::Node*>& sprites) {
        if (!node->isVisible()) return;
        if (auto* item = dynamic_cast<engine::MenuItem*>(node)) {
            if (item->isEnabled()) items.push_back(item);
            return;  // its images are the item itself
        }
        if (dynamic_cast<engine::Sprite*>(node) && node->getContentSize().width < 600) {
            sprites.push_back(node);
        }
        for (const auto& child : node->getChildren()) collect(child.get(), items, sprites);
    }

    void run(int n) {
        for (int i = 0; i < n && report_.breach.empty(); ++i) {
            game_->frames(1);
            ++report_.frames;
            if (engine::Director::getInstance().isEndRequested()) {
                checkSave();
                game_ = relaunch_();
                ++report_.relaunches;
                if (game_ == nullptr) breach("the game did not start again");
                return;
            }
            check();
        }
    }

    static const char* screenName(engine::Node* n) {
        if (dynamic_cast<LOGO*>(n)) return "logo";
        if (dynamic_cast<FirstInerface*>(n)) return "menu";
        if (dynamic_cast<smallLevelScene*>(n)) return "map";
        if (dynamic_cast<GameFighting*>(n)) return "round";
        return nullptr;
    }

    struct Counts {
        int nodes = 0;
        int visiblePause = 0;
        int visibleExit = 0;
        std::set<std::string> seen;
    };
    static void count(engine::Node* node, bool shown, Counts& c) {
        ++c.nodes;
        shown = shown && node->isVisible();
        if (shown && dynamic_cast<PauseInterface*>(node)) ++c.visiblePause;
        if (shown && dynamic_cast<shitKeypadDelegate*>(node)) ++c.visibleExit;
        if (shown && dynamic_cast<PauseInterface*>(node)) c.seen.insert("pause window");
        if (shown && dynamic_cast<shitKeypadDelegate*>(node)) c.seen.insert("exit dialog");
        if (shown && dynamic_cast<ResurrectWin*>(node)) c.seen.insert("lost window");
        if (shown && dynamic_cast<SucessWin*>(node)) c.seen.insert("success window");
        if (shown && dynamic_cast<HelpWin*>(node)) c.seen.insert("help");
        if (shown && dynamic_cast<MallScene*>(node)) c.seen.insert("shop");
        if (shown && dynamic_cast<SelectLvWin*>(node)) c.seen.insert("level selection");
        for (const auto& child : node->getChildren()) count(child.get(), shown, c);
    }

    void check() {
        if (userInfo.health < 0 || userInfo.health > 3) {
            return breach("health " + std::to_string(userInfo.health));
        }
        engine::Scene* scene = engine::Director::getInstance().getRunningScene();
        if (scene == nullptr) return breach("no running scene");
        bool ours = false;
        for (const auto& child : scene->getChildren()) {
            const char* name = screenName(child.get());
            if (name == nullptr) continue;
            ours = true;
            report_.screens.insert(name);
        }
        if (!ours) return breach("the running scene is none of the game's screens");
        Counts c;
        count(scene, true, c);
        if (c.nodes > report_.maxNodes) report_.maxNodes = c.nodes;
        report_.screens.insert(c.seen.begin(), c.seen.end());
        if (c.nodes > kNodeLimit) return breach(std::to_string(c.nodes) + " nodes");
        if (c.visiblePause > 1) return breach(std::to_string(c.visiblePause) + " pause windows");
        if (c.visibleExit > 1) return breach(std::to_string(c.visibleExit) + " exit dialogs");
    }

    // The save on disk must load as a profile whenever the game has saved.
    void checkSave() {
        ++report_.saveChecks;
        std::ifstream in(savePath_, std::ios::binary);
        if (!in) return;  // nothing saved yet
        std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
        PlayerInfo info;
        const SaveRecord::Status status = SaveRecord::read(
            bytes, reinterpret_cast<const unsigned char*>(buildsettings::kProfileKey),
            sizeof(buildsettings::kProfileKey), info);
        if (status != SaveRecord::Status::Ok)
            breach(std::string("save: ") + SaveRecord::describe(status));
    }

    void breach(const std::string& what) {
        report_.breach = "frame " + std::to_string(report_.frames) + ": " + what;
    }

    std::mt19937 random_;
    engine::Headless* game_;
    std::string savePath_;
    std::function<engine::Headless*()> relaunch_;
    MonkeyReport report_;
};

}  // namespace soak
