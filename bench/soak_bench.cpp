// Memory after visiting every screen: the game launched headless (as the
// desktop program runs it, with a fresh data folder), then each screen made
// through its factory and run for a while, the windows over the screens they
// belong to (the exit dialog and the pause window opened by the back key, the
// second-season notice by the map itself, the first round's guide closed and
// the round played until its words fall), every one drawn. Prints the resident
// size after each visit and the peak (VmHWM) at the end.
// The reference: the same launch followed by one screen alone (with its
// windows), each screen in a fresh process of its own; the largest of those
// peaks is what the heaviest screen costs by itself, and the tour's peak is
// reported against it (goal <= 1.15).
//   soak_bench [FRAMES_PER_SCREEN]
//   soak_bench FRAMES --only N    the launch and the N-th screen alone

#include "map/SelectLvWin.h"
#include "map/smallLevelScene.h"
#include "round/GameFighting.h"
#include "shell/AppDelegate.h"
#include "shell/FirstInerface.h"
#include "shell/LOGO.h"
#include "shell/shitKeypadDelegate.h"
#include "shop/BasketLayer.h"
#include "shop/MallScene.h"
#include "windows/FinalWin.h"
#include "windows/HelpWin.h"
#include "windows/PauseInterface.h"
#include "windows/ResurrectWin.h"
#include "windows/SucessWin.h"
#include <unistd.h>

#include "engine/Director.h"
#include "engine/Headless.h"
#include "engine/Log.h"
#include "engine/Runner.h"
#include "engine/Scene.h"
#include "engine/Texture.h"

#define BENCHRUN_WITH_ENGINE
#include "BenchRun.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// A field of /proc/self/status in MB ("VmRSS", "VmHWM").
double statusMb(const std::string& field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.compare(0, field.size() + 1, field + ":") == 0) {
            return std::atof(line.c_str() + field.size() + 1) / 1024.0;
        }
    }
    return 0;
}

struct Visit {
    const char* name;
    std::function<engine::RefPtr<engine::Scene>()> scene;  // null: a window over the last scene
    std::function<engine::RefPtr<engine::Node>()> window;  // null: `act` opens it
    // On the scene's layer; false when the screen did not open.
    std::function<bool(engine::Headless&, engine::Node&)> act = nullptr;
};

// A visible node of type T under `node`, or null.
template <class T>
T* shown(const engine::Node& node) {
    for (const auto& child : node.getChildren()) {
        if (!child->isVisible()) continue;
        if (auto* found = dynamic_cast<T*>(child.get())) return found;
        if (T* found = shown<T>(*child)) return found;
    }
    return nullptr;
}

template <class T>
std::function<bool(engine::Headless&, engine::Node&)> backKeyOpens() {
    return [](engine::Headless& headless, engine::Node&) {
        headless.back();
        headless.frames(1);
        return shown<T>(*engine::Director::getInstance().getRunningScene()) != nullptr;
    };
}

template <class T>
std::function<engine::RefPtr<engine::Node>()> window() {
    return [] { return engine::RefPtr<engine::Node>(T::create()); };
}

// Runs this program again for the screen at `first` alone; its peak in MB
// (0 when it failed).
double referencePeak(int frames, std::size_t first) {
    const std::string command = "/proc/" + std::to_string(::getpid()) + "/exe " +
                                std::to_string(frames) + " --only " + std::to_string(first);
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return 0;
    double peak = 0;
    char line[256];
    while (std::fgets(line, sizeof line, pipe) != nullptr)
        std::sscanf(line, "peak resident size %lf", &peak);
    return ::pclose(pipe) == 0 ? peak : 0;
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 120;
    // --only N: the visits from the N-th (a screen) to the next screen.
    long only = -1;
    if (argc > 3 && std::strcmp(argv[2], "--only") == 0) only = std::atol(argv[3]);
    const std::string dir = benchrun::prepareFreshRun("sortfall-soak");

    const std::vector<Visit> visits = {
        {"LOGO", [] { return LOGO::scene(); }, nullptr},
        {"FirstInerface", [] { return FirstInerface::scene(); }, nullptr},
        {"  exit dialog", nullptr, nullptr, backKeyOpens<shitKeypadDelegate>()},
        {"  exit dialog, no", nullptr, nullptr,
         [](engine::Headless&, engine::Node& layer) {
             auto* dialog = shown<shitKeypadDelegate>(layer);
             if (dialog != nullptr) dialog->menuNoCallback();  // a player taps "no"
             return dialog != nullptr;
         }},
        {"  HelpWin", nullptr, window<HelpWin>()},
        {"  MallScene", nullptr, window<MallScene>()},
        {"  BasketLayer", nullptr, window<BasketLayer>()},
        {"smallLevelScene", [] { return smallLevelScene::scene(); }, nullptr},
        {"  SelectLvWin 0", nullptr,
         [] { return engine::RefPtr<engine::Node>(SelectLvWin::create(0)); }},
        {"  SelectLvWin 7", nullptr,
         [] { return engine::RefPtr<engine::Node>(SelectLvWin::create(7)); }},
        {"  season notice", nullptr, nullptr,
         [](engine::Headless&, engine::Node& layer) {
             auto* map = dynamic_cast<smallLevelScene*>(&layer);
             if (map == nullptr) return false;
             map->SecondSeason();
             return map->getChildByTag(smallLevelScene::kNoticeTag) != nullptr;
         }},
        {"  FinalWin", nullptr, window<FinalWin>()},
        {"GameFighting", [] { return GameFighting::scene(); }, nullptr},
        {"  words falling", nullptr, nullptr,
         [](engine::Headless& headless, engine::Node& layer) {
             auto* round = dynamic_cast<GameFighting*>(&layer);
             if (round == nullptr) return false;
             // A fresh profile's first round opens with the guide: close it.
             for (const auto& child : round->getChildren())
                 if (auto* guide = dynamic_cast<HelpWin*>(child.get()); guide && guide->isVisible())
                     guide->closeSwitch();
             for (int i = 0; i < 1200 && round && round->fallingItems.size() < 3; ++i)
                 headless.frames(1);
             return round != nullptr && round->fallingItems.size() >= 3;
         }},
        {"  PauseInterface", nullptr, nullptr, backKeyOpens<PauseInterface>()},
        {"  ResurrectWin", nullptr, window<ResurrectWin>()},
        {"  SucessWin", nullptr, window<SucessWin>()},
    };
    int result = 0;
    {
        AppDelegate app;
        engine::Headless headless;
        headless.setDrawEveryFrame(true);
        if (!headless.start(&app)) {
            std::fprintf(stderr, "soak_bench: the game did not launch\n");
            result = 1;
        } else {
            headless.frames(frames);
            std::printf("%-18s %6.1f MB resident\n", "launched", statusMb("VmRSS"));
            engine::Director& director = engine::Director::getInstance();
            std::size_t first = 0, last = visits.size();  // the visits of this run
            if (only >= 0) {
                first = std::size_t(only);
                for (last = first + 1; last < visits.size() && !visits[last].scene; ++last) {
                }
            }
            for (std::size_t i = first; i < last; ++i) {
                const Visit& v = visits[i];
                if (v.scene) {
                    engine::RefPtr<engine::Scene> scene = v.scene();
                    if (scene) director.replaceScene(scene);
                } else if (engine::Scene* running = director.getRunningScene()) {
                    if (v.act && (running->getChildren().empty() ||
                                  !v.act(headless, *running->getChildren().at(0))))
                        std::printf("%-18s did not open\n", v.name);
                    else if (v.window)
                        if (engine::RefPtr<engine::Node> w = v.window())
                            running->addChild(w, 100000);
                }
                headless.frames(frames);
                std::printf("%-18s %6.1f MB resident\n", v.name, statusMb("VmRSS"));
            }
            const double peak = statusMb("VmHWM");
            if (only >= 0) {
                std::printf("peak resident size %.1f MB\n", peak);
                std::error_code ec;
                std::filesystem::remove_all(dir, ec);
                return 0;
            }
            std::printf("peak resident size %.1f MB after visiting every screen\n", peak);
            double reference = 0;
            for (std::size_t i = 0; i < visits.size(); ++i) {
                if (visits[i].scene == nullptr) continue;
                const double alone = referencePeak(frames, i);
                std::printf("  %-16s alone: peak %.1f MB\n", visits[i].name, alone);
                reference = std::max(reference, alone);
            }
            if (reference > 0)
                std::printf(
                    "tour peak / heaviest screen alone: %.1f / %.1f MB = %.3f (goal <= 1.15)\n",
                    peak, reference, peak / reference);
            // Every picture of the resources at once, as if every screen of
            // the game had loaded its own: the bound of what the screens can
            // hold, against the pixels of one copy of each.
            std::vector<engine::RefPtr<engine::Texture>> all;
            double pixelMb = 0;
            for (const auto& entry :
                 std::filesystem::directory_iterator(SORTFALL_BUILT_RESOURCES)) {
                if (entry.path().extension() != ".png") continue;
                if (auto t = engine::TextureCache::getInstance().addImage(entry.path().string())) {
                    pixelMb += double(t->pixelsWide()) * t->pixelsHigh() * 4 / (1024.0 * 1024.0);
                    all.push_back(t);
                }
            }
            headless.render();
            std::printf(
                "every picture loaded (%zu, %.1f MB of pixels): %.1f MB resident, peak "
                "%.1f MB\n",
                all.size(), pixelMb, statusMb("VmRSS"), statusMb("VmHWM"));
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return result;
}
