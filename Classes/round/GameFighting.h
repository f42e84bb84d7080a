#pragma once
// One round, alone in its scene: words of the chosen level fall towards the
// seated figure, the player swipes each to its side, the round judges, scores
// and counts. The player state lives in the global round records (userInfo,
// shitVector, userToolInfo) so the windows over the round and the next round
// scene can read it. pooLanding runs once per frame once the layer has entered.

#include "helpers/SoundMajordomo.h"
#include "profile/PauseData.h"
#include "round/QDungDung.h"
#include "round/ToolLogic.h"
#include "shared/RoundFlags.h"
#include "tables/ModleFindWord.h"

#include "engine/Animation.h"
#include "engine/LabelAtlas.h"
#include "engine/LabelTTF.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/ProgressTimer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class Player;

enum GAMESTATE {
    GAME_PAUSE = 0,
    GAME_RUN = 1,
};

// The music track of the round, 0 to 2.
inline int moisc = 0;

class GameFighting : public engine::Layer, public RoundFlags {
  public:
    static constexpr int kButtonMenuTag = 11;
    static constexpr int kPauseWindowTag = 767;
    // The dark ring around the words and the keyword, in design units, so
    // they stay readable where they cross each other or the pictures.
    static constexpr float kLabelOutline = 3.f;
    // The white ring around "Ready Go!", so its colour reads on the dark
    // background (4.7:1 against the ring, where the background gives 2.7:1).
    static constexpr float kGreetingOutline = 4.f;

    // A new scene holding one new GameFighting layer, or null when its set-up fails.
    static engine::RefPtr<engine::Scene> scene();
    static engine::RefPtr<GameFighting> create();
    bool init() override;
    ~GameFighting() override;

    // m_winShow, m_winPshow, m_guideline and m_controlBack: RoundFlags.
    static inline bool m_Ready = false;  // the greeting has ended

    // Set-up and the screen.
    void gameInit();
    void backgroundImage();
    void bottomProps();
    void bloodBasic();
    void picInit();

    void setGameState(GAMESTATE state) { gameState = state; }
    int isGameState() const { return gameState; }
    void setGameOverFlag(bool alive) { aliveFlag = alive; }
    bool getGameOverFlag() const { return aliveFlag; }

    // The frame step and the timed steps.
    void pooLanding(float dt);
    void musicRandom(float dt);
    void lookNewspaper(float dt);

    // Falling items.
    void shitFallWithWord();
    void collisionAndStop();
    void theShitDown();

    // Touch and judging. The judgement reads and writes only the global round
    // records, so an item's end-of-flight callback runs it without the layer.
    void touchPoor(engine::Touch& touch, const QDungDungList& items);
    // The flick of a swipe from `down` to `up` (GL points): the item flies to
    // the side the swipe points to, along the swipe's slope, and is judged
    // when it lands. The keys send their word through it too.
    void flick(QDungDung* item, const engine::Point& down, const engine::Point& up);
    static void userSeparateJudge(QDungDung* item, int unused);
    // True when a touch would reach the round now: it runs, its touch is on,
    // the round is not lost and no window lies over it.
    bool takesTouches() const;
    // The word nearest the figure among those shown, not flying and not
    // landed; null when there is none.
    QDungDung* lowestWaitingWord() const;
    // Sends the lowest waiting word to the left (-1) or right (+1) by a flat
    // swipe, while the round takes touches.
    void sendLowest(float direction);

    // Score and combo.
    static void gameScore(QDungDung* item);
    static std::int64_t pointsFor(int wordLevel);
    void combShow();
    void combNumShow();
    void combNoShow();
    static int getTime();

    // Pass card.
    void plugButton(engine::MenuItem* sender);
    void bttSTCallBack(engine::MenuItem* sender);
    float getToolEffectTime(unsigned propId) const;
    void toolEffectTime();
    void openTool(TOOL_ENUM tool, QDungDungList& items, int value, Player* player, bool flag,
                  PauseData& data);
    void proNumShow_4();

    // Health, lost round, pause and restart.
    void bloodShow(std::array<engine::RefPtr<engine::Sprite>, 3>& lights);
    void gameOverFun(QDungDungList& items);
    bool theShitAccumulate(const QDungDungList& items) const;
    void shopSwitch(engine::MenuItem* sender);
    void gamePause();
    void gameRestart();

    // Levels.
    void modleChange();
    static bool JudgeBigLv();
    // The level marked as being played in Lv_SmJudge, or -1.
    static int chosenLevel();

    // Snapshot. parsePauseData answers false, with one log line, for a
    // snapshot it will not resume (then nothing of the round has changed).
    void pauseSaveData();
    bool parsePauseData();

    // Engine hooks.
    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch& touch) override;
    void onTouchEnded(engine::Touch& touch) override;
    void onBackKey() override;
    void onMenuKey() override {}
    // Left and A, Right and D send the lowest word to that side; P presses the
    // pause button while the button menu is enabled.
    void onKeyDown(engine::KeyCode key) override;

    // The round's state, as the windows and tests see it.
    SoundMajordomo soundManager;
    engine::Sprite* comboPicture = nullptr;
    ModleFindWord ruleRow;
    engine::LabelTTF* ruleLabel = nullptr;
    QDungDungList fallingItems;
    std::array<engine::RefPtr<engine::Sprite>, 3> healthLights;
    bool spawnedAgain = false;
    std::int64_t passCardStart = 0;
    std::string comboDigitFrames[10];
    std::vector<engine::RefPtr<engine::Sprite>> comboDigits;
    std::int32_t sortedCount = 0;
    std::int32_t levelIndex = 0;
    engine::Sprite* backgroundSprite = nullptr;
    std::int32_t autoSortArmed = 0;
    engine::Sprite* leftGlow = nullptr;
    engine::Sprite* rightGlow = nullptr;
    engine::Sprite* manSprite = nullptr;
    bool aliveFlag = true;
    engine::RefPtr<engine::ProgressTimer> progressBar;
    GAMESTATE gameState = GAME_PAUSE;
    engine::LabelAtlas* passCardLabel = nullptr;
    engine::Menu* buttonMenu = nullptr;
    engine::MenuItem* pauseButton = nullptr;  // in buttonMenu
    engine::LabelTTF* greeting = nullptr;     // the "Ready Go!" label
    engine::Sprite* passedPicture = nullptr;  // "win_1.png" or "win_2.png" once passed
    bool levelPassed = false;

    // The word's label, outlined and on its tile, centred on the item: the only
    // way a word is labelled, so its picture test sees what the player sees.
    static void attachWordLabel(QDungDung* item);

  private:
    static bool soundOn();
    void startGreeting();
    // ruleRow, the keyword and the words of the level the round draws from.
    void loadLevel();
    // True when no window is left over the round and the level is not passed:
    // only then may a closing window resume play.
    bool nothingOverRound() const;
    // True while this is the round being played: its scene runs and no other
    // scene is on its way to replace it. A replaced round still runs through
    // the fade's last frames, when the class-wide flags already belong to the
    // round that follows; it then acts on none of them.
    bool isCurrentRound() const;
    // The frame step's answers to the windows, run also while paused: the
    // guide when due, the resume when a window closed, the pass-card count,
    // and the success window once the level-passed picture has faded.
    void answerWindows();
    // Every frame step: the pause window's and the celebration's pictures,
    // kept ready from a few frames after the round entered until it leaves.
    void keepPicturesReady();
    // Lets the pause window's pictures go, once no pause can come.
    void letGoPausePictures();
    // Hidden items leave the layer and the list.
    void retireHiddenItems();
    void dropItem(QDungDung* item);
    void hitFigure(QDungDung* item);
    ModleFindWordInfo drawWord();

    // The distinct word ids of the level's block; empty when the tables have
    // no words (or no row) for the level, and then nothing spawns.
    std::vector<int> levelWordIds_;
    bool loggedNoWords_ = false;
    engine::RefPtr<engine::Animation> newspaper_;  // "man0.png" to "man2.png", 0.35 s each
    // The words' frame, held while the round lives so that its atlas is not
    // given back between two words.
    engine::RefPtr<engine::SpriteFrame> wordFrame_;
    int framesEntered_ = 0;           // frame steps since the round entered
    int framesPassed_ = -1;           // frame steps since the level was passed, -1 before
    bool pausePicturesKept_ = false;  // PauseInterface::keepPicturesReady holds
    bool celebrationKept_ = false;    // Celebration::keepPicturesReady holds
};
