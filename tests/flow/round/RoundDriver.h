#pragma once
// Words for round tests: start level N of season S as the level map does, wait
// for the greeting, swipe the lowest word to its correct or wrong side, read
// the lights, count the items. A word's side comes from the season's word
// list in data-src/words/, read here, never from what the game stored on the
// item: the test sees the word as the player does, by its label.

#include "FlowTest.h"
#include "WordList.h"
#include "map/smallLevelScene.h"
#include "profile/Player.h"
#include "round/GameFighting.h"
#include "round/QDungDung.h"
#include "round/RoundQuery.h"
#include "round/TouchPoint.h"
#include "shared/ShitVector.h"
#include "shared/UserInfo.h"
#include "shared/UserToolInfo.h"
#include "shell/ProcessRecords.h"
#include "tables/PropsInfo.h"
#include "windows/PauseInterface.h"

#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/LabelTTF.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace flow {

enum class Side { Left, Right };

class RoundTest : public FlowTest {
  protected:
    void SetUp() override {
        FlowTest::SetUp();
        ProcessRecords::reset();
    }
    void TearDown() override {
        FlowTest::TearDown();
        ProcessRecords::reset();
    }

    // Marks level `level` (0 to 39) of `season` as chosen on the level map,
    // with every level up to the next one unlocked (so no guide), or only the
    // first when `guide` asks for the first round of a new player.
    static void chooseLevel(int level, int season, bool guide = false) {
        smallLevelScene::m_seasonV = season;
        for (int i = 0; i < 40; ++i) {
            Lv_SmJudge[i] = guide ? (i == 0) : (i <= level + 1);
            Lv_SmJudge[40 + i] = (i == level);
        }
        userInfo.screenState = 4;
    }

    // Launches the game if needed and opens a new round of the level.
    void startLevel(int level, int season = 1, bool guide = false) {
        if (!launched_) {
            launch();
            launched_ = true;
        }
        chooseLevel(level, season, guide);
        newRound();
    }
    // A new round scene, as the windows start one; the records stay as they are.
    void newRound() {
        engine::Director::getInstance().replaceScene(GameFighting::scene());
        settle();
        ASSERT_NE(round(), nullptr);
    }

    GameFighting* round() const { return screen<GameFighting>(); }
    // What the round counts and shows, read-only.
    RoundQuery query() const { return RoundQuery(*round()); }
    // Brings the level to its last correct sort: the nineteen before it counted.
    void nineteenSorted() {
        round()->sortedCount = 19;
        round()->progressBar->setPercentage(95);
    }
    Player& player() const { return *Player::getSingletonPtr(); }

    // Frames until the "Ready Go!" greeting has ended (it lasts 3 s).
    void waitForGreeting() {
        for (int i = 0; i < 240 && !GameFighting::m_Ready; ++i) frames(1);
        ASSERT_TRUE(GameFighting::m_Ready) << "the greeting never ended";
    }

    // The lowest word a finger can still sort: shown, not flying, not landed.
    QDungDung* lowestWord() const {
        QDungDung* lowest = nullptr;
        for (const auto& item : query().fallingItems()) {
            if (!item->isVisible() || item->flicked || item->landed) continue;
            if (lowest == nullptr || item->getPositionY() < lowest->getPositionY())
                lowest = item.get();
        }
        return lowest;
    }
    // Frames until a word can be sorted; null after `limit` frames.
    QDungDung* waitForWord(int limit = 300) {
        for (int i = 0; i < limit; ++i) {
            if (QDungDung* word = lowestWord()) return word;
            frames(1);
        }
        return nullptr;
    }
    // Sorts words correctly until the lowest one belongs to `side`.
    QDungDung* waitForWordOn(Side side) {
        for (int i = 0; i < 40; ++i) {
            QDungDung* word = waitForWord();
            if (word == nullptr) return nullptr;
            if (correctSide(word) == side) return word;
            swipe(word, correctSide(word));
            frames(20);
        }
        return nullptr;
    }
    // Past the greeting, with at least `count` words on screen.
    void playUntilWords(int count) {
        waitForGreeting();
        for (int i = 0; i < 600 && itemCount() < count; ++i) frames(1);
        ASSERT_GE(itemCount(), count);
    }
    // Sends the lowest word to its side and answers it, in flight.
    QDungDung* flyLowest() {
        QDungDung* word = lowestWord();
        EXPECT_NE(word, nullptr);
        if (word != nullptr) swipe(word, correctSide(word));
        return word;
    }
    int itemCount() const { return static_cast<int>(query().fallingItems().size()); }

    // The text on the item, as the player reads it.
    static std::string wordOf(const QDungDung* item) {
        for (const auto& child : item->getChildren())
            if (auto* label = dynamic_cast<engine::LabelTTF*>(child.get()))
                return label->getString();
        return {};
    }
    // Where the word belongs, from the word list of the level being played.
    Side correctSide(const QDungDung* item) const {
        const std::string text = wordOf(item);
        const auto& words = levelWords(smallLevelScene::m_seasonV, GameFighting::chosenLevel());
        auto it = words.find(text);
        EXPECT_NE(it, words.end()) << "\"" << text << "\" is not a word of the level";
        return it != words.end() && it->second ? Side::Left : Side::Right;
    }
    static Side other(Side s) { return s == Side::Left ? Side::Right : Side::Left; }

    // A flat swipe from the word's centre 200 units to one side, without frames between.
    void swipe(const QDungDung* item, Side side) {
        const engine::Point from = item->getPosition();
        const float dx = side == Side::Left ? -200.f : 200.f;
        game().down(from);
        game().up(from + engine::Point(dx, 0));
    }
    // Sorts the lowest word to its correct (or wrong) side and lets the flight
    // end and the judgement show (the two legs take 0.3 s).
    void sortLowest(bool correctly = true) {
        QDungDung* word = waitForWord();
        ASSERT_NE(word, nullptr) << "no word came";
        const Side side = correctSide(word);
        swipe(word, correctly ? side : other(side));
        ASSERT_TRUE(word->flicked) << "the swipe did not flick \"" << wordOf(word) << "\"";
        frames(20);
    }

    // Which warning lights are lit, left to right.
    std::array<bool, 3> lights() const {
        std::array<bool, 3> lit{};
        for (std::size_t i = 0; i < 3; ++i) lit[i] = query().healthLight(i)->isVisible();
        return lit;
    }

    // Children of the round of class T that are shown.
    template <typename T>
    int shownOverRound() const {
        int n = 0;
        for (const auto& child : round()->getChildren())
            if (dynamic_cast<T*>(child.get()) != nullptr && child->isVisible()) ++n;
        return n;
    }
    template <typename T>
    T* childOfRound() const {
        for (const auto& child : round()->getChildren())
            if (T* t = dynamic_cast<T*>(child.get())) return t;
        return nullptr;
    }

    engine::MenuItem* pauseButton() const {
        return static_cast<engine::MenuItem*>(round()->buttonMenu->getChildren().at(0).get());
    }
    engine::MenuItem* passCardButton() const {
        return static_cast<engine::MenuItem*>(round()->buttonMenu->getChildren().at(1).get());
    }
    // Spends every pass card and presses the pass-card button, which then
    // opens the shop over the round.
    void pressPassCardWithoutCards() {
        player().destroyProps(kPassCardId, player().getPropsNum(kPassCardId));
        tapNode(passCardButton());
    }
    bool effectPlayed(const std::string& file) const {
        for (const engine::AudioEvent& e : audio())
            if (e.call == engine::AudioCall::PlayEffect && e.file == file) return true;
        return false;
    }

    // What a window's close does to the round: the window hides, the flag goes up.
    static void closeWindow(engine::Node* window) {
        ASSERT_NE(window, nullptr);
        window->setVisible(false);
        GameFighting::m_winPshow = 1;
    }
    // The pause window's play on.
    void playOn() {
        engine::Node* pause = round()->getChildByTag(GameFighting::kPauseWindowTag);
        ASSERT_NE(pause, nullptr);
        pause->setVisible(false);
        GameFighting::m_controlBack = false;
        GameFighting::m_winPshow = 1;
    }
    // The pause window's again: restart in a new round scene.
    void pauseAgain() {
        shitVector.startKind = 2;
        newRound();
    }

    // The keyword of level index `level` as the word list writes it.
    static std::string levelKeyword(int season, int level) {
        levelWords(season, level);
        const auto& k = keywords()[season == 2 ? 2 : 1];
        return level >= 0 && static_cast<std::size_t>(level) < k.size()
                   ? k[static_cast<std::size_t>(level)]
                   : std::string();
    }
    static std::map<int, std::vector<std::string>>& keywords() {
        static std::map<int, std::vector<std::string>> k;
        return k;
    }

    // Word text -> belongs (swipe left), for level index `level` of `season`.
    static const std::map<std::string, bool>& levelWords(int season, int level) {
        static std::map<int, std::vector<std::map<std::string, bool>>> cache;
        auto& levels = cache[season == 2 ? 2 : 1];
        if (levels.empty()) {
            const std::string file = std::string(SORTFALL_SOURCE_DIR) + "/data-src/words/season" +
                                     (season == 2 ? "2" : "1") + ".txt";
            wordlist::Season parsed;
            std::vector<std::string> errors;
            EXPECT_TRUE(wordlist::parseFile(file, parsed, errors)) << file;
            for (const wordlist::Level& l : parsed.levels) {
                std::map<std::string, bool> words;
                for (const wordlist::Word& w : l.words) words[w.text] = w.belongs;
                levels.push_back(words);
                keywords()[season == 2 ? 2 : 1].push_back(l.keyword);
            }
        }
        static const std::map<std::string, bool> none;
        return level >= 0 && static_cast<std::size_t>(level) < levels.size()
                   ? levels[static_cast<std::size_t>(level)]
                   : none;
    }

    // Before launch: the game reads its word table `file` (under data/) cut
    // to its first `rows` records, as a damaged install would have it.
    void damageTable(const std::string& file, int rows) {
        const std::filesystem::path built = std::string(SORTFALL_BUILT_RESOURCES) + "/data/" + file;
        std::ifstream in(built);
        ASSERT_TRUE(in) << built;
        std::ostringstream out;
        std::string line;
        int kept = 0;
        while (std::getline(in, line)) {
            if (line.find("<RECORD>") != std::string::npos && kept++ >= rows) continue;
            out << line << "\n";
        }
        const std::filesystem::path damaged = dir_ / "damaged";
        std::filesystem::create_directories(damaged / "data");
        std::ofstream(damaged / "data" / file) << out.str();
        engine::FileUtils::getInstance().setSearchPaths(
            {damaged.string() + "/", SORTFALL_BUILT_RESOURCES "/"});
    }

  private:
    bool launched_ = false;
};

}  // namespace flow
