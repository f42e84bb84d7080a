// Memory over every screen, as play visits them: the game launched headless
// (as the desktop program runs it, with a fresh data folder), then each screen
// made through its factory and run for a while, each window opened over the
// screen it belongs to and closed again the way its own close button closes it
// before the next one opens (the exit dialog and the pause window opened by
// the back key, the help window and the shop by the menu's buttons, the
// second-season notice by the map itself, the first round's guide closed and
// the round played until its words fall; a round ends with one end window),
// every frame drawn. Prints the resident size after each step and the peak
// (VmHWM) at the end.
// The reference (soak_floor): after each step the bench lists what the
// screen draws at that moment (the pictures by file, the texts as rendered),
// the music playing and the effects the game has decoded; soak_floor, a plain
// SDL program with the same libraries, loads exactly that and nothing of the
// game. The largest of those peaks is what the heaviest screen costs at the
// floor, and the tour's peak is reported against it (goal <= 1.15).
// Also printed: each screen alone (the launch and that screen with its
// windows, each in a fresh process), the weaker bar of the game against itself.
//   soak_bench [FRAMES_PER_SCREEN]
//   soak_bench FRAMES --stacked   windows left open, up to three at once over
//                                 the round: the stress no play reaches
//   soak_bench FRAMES --only N    the launch and the N-th screen alone
//   soak_bench FRAMES --lists DIR keeps soak_floor's list of each step in DIR

#include "TextureImpl.h"
#include "map/SelectLvWin.h"
#include "map/smallLevelScene.h"
#include "round/GameFighting.h"
#include "shell/AppDelegate.h"
#include "shell/FirstInerface.h"
#include "shell/LOGO.h"
#include "shell/shitKeypadDelegate.h"
#include "shop/MallScene.h"
#include "windows/FinalWin.h"
#include "windows/HelpWin.h"
#include "windows/PauseInterface.h"
#include "windows/ResurrectWin.h"
#include "windows/SucessWin.h"
#include <unistd.h>

#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Headless.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Runner.h"
#include "engine/Scene.h"
#include "engine/Texture.h"

#define BENCHRUN_WITH_ENGINE
#include "BenchRun.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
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

using Step = std::function<bool(engine::Headless&, engine::Node&)>;

// One step of the tour: a new screen, or a window opened over the screen on
// the scene's layer (false when it did not open) and closed again afterwards
// as play closes it (null: it stays until the screen goes).
struct Visit {
    const char* name;
    std::function<engine::RefPtr<engine::Scene>()> scene;  // null: a window over the last scene
    Step open = nullptr;
    Step close = nullptr;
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
Step backKeyOpens() {
    return [](engine::Headless& headless, engine::Node& layer) {
        headless.back();
        headless.frames(1);
        return shown<T>(layer) != nullptr;
    };
}

// Adds a new T over the layer, at the z (and tag) its opener gives it.
template <class T>
Step adds(int z, int tag = -1) {
    return [z, tag](engine::Headless&, engine::Node& layer) {
        engine::RefPtr<T> window = T::create();
        if (!window) return false;
        if (tag >= 0)
            layer.addChild(window, z, tag);
        else
            layer.addChild(window, z);
        return true;
    };
}

// Runs `close` on the shown T, then lets the opener take its window back.
template <class T>
Step closes(std::function<void(T&)> close) {
    return [close](engine::Headless& headless, engine::Node& layer) {
        T* window = shown<T>(layer);
        if (window != nullptr) close(*window);
        headless.frames(2);
        return window != nullptr;
    };
}

// Everything the screen draws in one frame: the pictures, texts and colour
// blocks (no fill, nothing drawn fully transparent).
class Recorder : public engine::Renderer {
  public:
    void drawTexture(engine::Texture& texture, const engine::Rect&, bool, const engine::Rect&,
                     const engine::AffineTransform&, std::uint8_t opacity,
                     engine::Color3B) override {
        if (opacity > 0) drawn.insert(&texture);
    }
    void fillRect(const engine::Rect&, engine::Color4B) override {}
    std::set<engine::Texture*> drawn;
};

std::string escapeBreaks(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c != '\t')
            out += c;
    }
    return out;
}

// The effects the round decodes at its set-up, held for the rest of the session.
constexpr const char* kRoundEffects[] = {"shitIn.mp3", "shitEnd.mp3", "lose.wav", "gameOver.wav",
                                         "btn.WAV"};

// Writes soak_floor's list for what the running scene draws now; its
// pictures' pixels in MB, or -1 when the list cannot be written.
double writeFloorList(const std::string& path, const std::set<std::string>& effects,
                      const std::string& music) {
    Recorder recorder;
    engine::Director::getInstance().drawScene(recorder);
    engine::FileUtils& files = engine::FileUtils::getInstance();
    // In a set: each item once, in an order that does not hang on addresses.
    std::set<std::string> items;
    double pixels = 0;
    for (engine::Texture* texture : recorder.drawn) {
        const engine::Texture::Impl& impl = texture->impl();
        std::ostringstream item;
        if (impl.source == engine::Texture::Impl::Source::File) {
            item << "picture\t" << impl.path;
        } else if (impl.source == engine::Texture::Impl::Source::Text) {
            const engine::TextDefinition& t = impl.text;
            const std::string font = files.fullPathForFilename(
                t.fontName.size() > 4 && t.fontName.rfind(".ttf") == t.fontName.size() - 4
                    ? "fonts/" + t.fontName
                    : "fonts/" + t.fontName + ".ttf");
            item << "text\t" << font << '\t' << std::lround(t.fontSize * t.scale) << '\t'
                 << std::lround(std::lround(t.outline) * t.scale) << '\t'
                 << std::lround(t.box.width * t.scale) << '\t' << int(t.colour.r) << '\t'
                 << int(t.colour.g) << '\t' << int(t.colour.b) << '\t' << escapeBreaks(t.text);
        } else {
            // A colour block (a window's dim over the screen): the game lays it
            // without a picture, but a plain SDL program needs a picture of
            // that size to blend the same pixels (its filled rectangle rounds
            // otherwise).
            const engine::Color4B c = impl.colour;
            item << "solid\t" << impl.width << '\t' << impl.height << '\t' << int(c.r) << '\t'
                 << int(c.g) << '\t' << int(c.b) << '\t' << int(c.a);
        }
        if (items.insert(item.str()).second)
            pixels += double(texture->pixelsWide()) * texture->pixelsHigh() * 4 / (1024.0 * 1024.0);
    }
    std::ofstream out(path);
    if (!music.empty()) out << "music\t" << files.fullPathForFilename(music) << '\n';
    for (const std::string& effect : effects)
        out << "effect\t" << files.fullPathForFilename(effect) << '\n';
    for (const std::string& item : items) out << item << '\n';
    return out ? pixels : -1;
}

// The output of a command's lines that start with `prefix`: the number after it
// (0 when the command failed).
double numberAfter(const std::string& command, const char* format) {
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return 0;
    double value = 0;
    char line[512];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        const char* at = std::strstr(line, "peak resident size");
        if (at != nullptr) std::sscanf(at, format, &value);
    }
    return ::pclose(pipe) == 0 ? value : 0;
}

// Runs this program again for the screen at `first` alone; its peak in MB
// (0 when it failed).
double alonePeak(int frames, std::size_t first) {
    return numberAfter("/proc/" + std::to_string(::getpid()) + "/exe " + std::to_string(frames) +
                           " --only " + std::to_string(first),
                       "peak resident size %lf");
}

double floorPeak(const std::string& list) {
    return numberAfter(std::string(SORTFALL_SOAK_FLOOR) + " " + list, "peak resident size %lf");
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 120;
    // --only N: the visits from the N-th (a screen) to the next screen.
    long only = -1;
    bool stacked = false;
    std::string listDir;  // where soak_floor's lists are kept (default: removed with the run)
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--stacked") == 0) stacked = true;
        if (std::strcmp(argv[i], "--lists") == 0 && i + 1 < argc) listDir = argv[++i];
        if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) only = std::atol(argv[++i]);
    }
    const std::string dir = benchrun::prepareFreshRun("sortfall-soak");

    const std::vector<Visit> visits = {
        {"LOGO", [] { return LOGO::scene(); }},
        {"FirstInerface", [] { return FirstInerface::scene(); }},
        {"  exit dialog", nullptr, backKeyOpens<shitKeypadDelegate>()},
        // Closed in every tour: while it is open the help windows cannot close.
        {"  exit dialog, no", nullptr,
         closes<shitKeypadDelegate>([](shitKeypadDelegate& d) { d.menuNoCallback(); })},
        {"  HelpWin", nullptr,
         [](engine::Headless&, engine::Node& layer) {
             auto* menu = dynamic_cast<FirstInerface*>(&layer);
             if (menu != nullptr) menu->helpSwitch();
             return menu != nullptr;
         },
         closes<HelpWin>([](HelpWin& w) { w.closeSwitch(); })},
        {"  MallScene", nullptr,
         [](engine::Headless&, engine::Node& layer) {
             auto* menu = dynamic_cast<FirstInerface*>(&layer);
             if (menu != nullptr) menu->shopSwitch();
             return menu != nullptr;
         },
         closes<MallScene>([](MallScene& w) { w.returnButton(); })},
        {"smallLevelScene", [] { return smallLevelScene::scene(); }},
        {"  SelectLvWin 0", nullptr,
         [](engine::Headless&, engine::Node& layer) {
             auto win = SelectLvWin::create(0);
             if (win) layer.addChild(win, 1000, smallLevelScene::kSelectWinTag);
             return bool(win);
         },
         closes<SelectLvWin>([](SelectLvWin& w) { w.ReturnLv(); })},
        {"  SelectLvWin 7", nullptr,
         [](engine::Headless&, engine::Node& layer) {
             auto win = SelectLvWin::create(7);
             if (win) layer.addChild(win, 1000, smallLevelScene::kSelectWinTag);
             return bool(win);
         },
         closes<SelectLvWin>([](SelectLvWin& w) { w.ReturnLv(); })},
        {"  season notice", nullptr,
         [](engine::Headless&, engine::Node& layer) {
             auto* map = dynamic_cast<smallLevelScene*>(&layer);
             if (map == nullptr) return false;
             map->SecondSeason();
             return map->getChildByTag(smallLevelScene::kNoticeTag) != nullptr;
         },
         [](engine::Headless& headless, engine::Node& layer) {
             auto* map = dynamic_cast<smallLevelScene*>(&layer);
             if (map != nullptr) map->PromptClose();
             headless.frames(2);
             return map != nullptr;
         }},
        {"  FinalWin", nullptr, adds<FinalWin>(100000, smallLevelScene::kFinalWinTag),
         closes<FinalWin>([](FinalWin& w) { w.closeSwitch(); })},
        {"GameFighting", [] { return GameFighting::scene(); }},
        {"  words falling", nullptr,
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
        {"  PauseInterface", nullptr, backKeyOpens<PauseInterface>(), nullptr},
        {"  pause help", nullptr,
         [](engine::Headless&, engine::Node& layer) {
             auto* pause = shown<PauseInterface>(layer);
             if (pause != nullptr) pause->helpButton(nullptr);
             return pause != nullptr;
         },
         [](engine::Headless& headless, engine::Node& layer) {
             // The help window, then the pause window: play goes on.
             if (auto* help = shown<HelpWin>(layer)) help->closeSwitch();
             headless.frames(2);
             auto* pause = shown<PauseInterface>(layer);
             if (pause != nullptr) pause->pauseplayButton(nullptr);
             headless.frames(2);
             return pause != nullptr;
         }},
        {"  ResurrectWin", nullptr, adds<ResurrectWin>(10000)},
        {"GameFighting again", [] { return GameFighting::scene(); }},
        {"  SucessWin", nullptr, adds<SucessWin>(1000)},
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
            std::printf("%-20s %6.1f MB resident\n", "launched", statusMb("VmRSS"));
            engine::Director& director = engine::Director::getInstance();
            std::size_t first = 0, last = visits.size();  // the visits of this run
            if (only >= 0) {
                first = std::size_t(only);
                for (last = first + 1; last < visits.size() && !visits[last].scene; ++last) {
                }
            }
            // What the game holds of sound: the music playing and every
            // effect decoded so far.
            std::set<std::string> effects;
            std::string music;
            struct Floor {
                const char* name;
                std::string list;
                double pixels;
            };
            std::vector<Floor> floors;
            for (std::size_t i = first; i < last; ++i) {
                const Visit& v = visits[i];
                engine::Node* layer = nullptr;
                if (v.scene) {
                    engine::RefPtr<engine::Scene> scene = v.scene();
                    if (scene) director.replaceScene(scene);
                } else if (engine::Scene* running = director.getRunningScene()) {
                    if (!running->getChildren().empty()) layer = running->getChildren().at(0).get();
                    if (layer == nullptr || !v.open(headless, *layer)) {
                        std::printf("%-20s did not open\n", v.name);
                        layer = nullptr;
                    }
                }
                headless.frames(frames);
                if (dynamic_cast<GameFighting*>(
                        director.getRunningScene() &&
                                !director.getRunningScene()->getChildren().empty()
                            ? director.getRunningScene()->getChildren().at(0).get()
                            : nullptr))
                    effects.insert(std::begin(kRoundEffects), std::end(kRoundEffects));
                for (const engine::AudioEvent& e :
                     engine::AudioEngine::getInstance().recentEvents()) {
                    if (e.call == engine::AudioCall::PlayEffect && e.ok) effects.insert(e.file);
                    if (e.call == engine::AudioCall::PlayMusic && e.ok) music = e.file;
                }
                const std::string list =
                    (listDir.empty() ? dir : listDir) + "/floor-" + std::to_string(i) + ".txt";
                const double pixels = writeFloorList(list, effects, music);
                if (pixels >= 0) floors.push_back({v.name, list, pixels});
                std::printf(
                    "%-20s %6.1f MB resident (peak so far %5.1f), shows %5.1f MB of "
                    "pixels\n",
                    v.name, statusMb("VmRSS"), statusMb("VmHWM"), pixels);
                if (layer != nullptr && v.close && !stacked &&
                    director.getRunningScene() != nullptr && !v.close(headless, *layer))
                    std::printf("%-20s did not close\n", v.name);
            }
            const double peak = statusMb("VmHWM");
            if (only >= 0) {
                std::printf("peak resident size %.1f MB\n", peak);
                std::error_code ec;
                std::filesystem::remove_all(dir, ec);
                return 0;
            }
            std::printf("peak resident size %.1f MB after visiting every screen%s\n", peak,
                        stacked ? " (windows stacked)" : "");
            // The floor: each step's list in a plain program.
            double floor = 0;
            const char* heaviest = "";
            for (const Floor& f : floors) {
                const double p = floorPeak(f.list);
                std::printf("  %-20s floor: peak %.1f MB\n", f.name, p);
                if (p > floor) {
                    floor = p;
                    heaviest = f.name;
                }
            }
            if (floor > 0)
                std::printf(
                    "tour peak / floor of the heaviest screen (%s): %.1f / %.1f MB = %.3f (goal "
                    "<= 1.15)\n",
                    heaviest, peak, floor, peak / floor);
            else
                result = 1;
            double reference = 0;
            for (std::size_t i = 0; i < visits.size(); ++i) {
                if (visits[i].scene == nullptr) continue;
                const double alone = alonePeak(frames, i);
                std::printf("  %-18s alone: peak %.1f MB\n", visits[i].name, alone);
                reference = std::max(reference, alone);
            }
            if (reference > 0)
                std::printf("tour peak / heaviest screen alone: %.1f / %.1f MB = %.3f\n", peak,
                            reference, peak / reference);
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return result;
}
