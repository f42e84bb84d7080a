#include "round/GameFighting.h"

#include "display/NumShow.h"
#include "display/NumShowFunction.h"
#include "display/TTFshow.h"
#include "display/VisibleRect.h"
#include "display/WordTile.h"
#include "map/smallLevelScene.h"
#include "profile/Player.h"
#include "round/LevelChoice.h"
#include "round/LevelPassing.h"
#include "round/RoundLook.h"
#include "round/RoundScreen.h"
#include "round/RoundSnapshot.h"
#include "round/SeparaterSprite.h"
#include "round/TouchPoint.h"
#include "shared/ButtonSound.h"
#include "shared/Seasons.h"
#include "shared/ShitVector.h"
#include "shared/UserInfo.h"
#include "shared/UserToolInfo.h"
#include "shop/MallScene.h"
#include "tables/LoadWordModleXML.h"
#include "tables/PropsInfo.h"
#include "windows/Celebration.h"
#include "windows/FinalWin.h"
#include "windows/HelpWin.h"
#include "windows/PauseInterface.h"
#include "windows/ResurrectWin.h"
#include "windows/SucessWin.h"

#include "engine/Action.h"
#include "engine/Animation.h"
#include "engine/AudioEngine.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/MenuItem.h"
#include "engine/SpriteFrameCache.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Where a word's flight ends: the round's judgement.
void judgeLanded(QDungDung* item) {
    GameFighting::userSeparateJudge(item, 0);
    RoundLook::judged(item);
}

engine::Size visibleSize() {
    return engine::Director::getInstance().getVisibleSize();
}

}  // namespace

// ---------------------------------------------------------------- creation

engine::RefPtr<GameFighting> GameFighting::create() {
    return engine::makeRef<GameFighting>();
}

engine::RefPtr<engine::Scene> GameFighting::scene() {
    return engine::Scene::createWith(create());
}

GameFighting::~GameFighting() {
    for (const engine::RefPtr<QDungDung>& item : fallingItems)
        if (pooSrpite == item.get()) pooSrpite = nullptr;
}

bool GameFighting::init() {
    const bool layerReady = engine::Layer::init();
    if (layerReady) {
        // Input and the round's atlas.
        setTouchEnabled(true);
        setTouchPriority(0);
        setSwallowsTouches(true);
        setKeypadEnabled(true);
        setKeyboardEnabled(true);
        // The words' frame ("bWhite_1.png") comes from the round's own atlas
        // (the logo's atlas has a frame of that name and size too, but holding
        // it would keep that whole atlas loaded for the round).
        engine::SpriteFrameCache& frames = engine::SpriteFrameCache::getInstance();
        if (frames.addSpriteFramesWithFile("GameFighting-hd.plist") &&
            frames.hasSpriteFrame("bWhite_1.png"))
            wordFrame_ = frames.getSpriteFrameByName("bWhite_1.png");

        // The screen.
        backgroundImage();

        // Level progress.
        progressBar = RoundScreen::addProgressBar(*this);

        // Resume the paused round, or start the level afresh.
        Player* player = Player::getSingletonPtr();
        const bool resume = player != nullptr && player->isHasGame() &&
                            userInfo.screenState == UserInfo::kRoundInterrupted &&
                            !PauseInterface::m_menuflag;
        if (!resume || !parsePauseData()) {
            gameInit();
            PauseInterface::m_menuflag = false;
            userInfo.shownWords.clear();
        }

        // The combo picture.
        comboPicture = RoundScreen::addComboPicture(*this);

        // Music.
        moisc = SoundMajordomo::drawTrack();
        soundManager.gameRandom(moisc, soundOn());
        // The round's effects are decoded now, while the screen is built, so
        // that the first of them costs play no decode.
        for (const char* effect :
             {"shitIn.mp3", "shitEnd.mp3", "lose.wav", "gameOver.wav", "btn.WAV"})
            engine::AudioEngine::getInstance().preloadEffect(effect);

        // The combo digits, and the figure's look at the words, read once
        // here rather than decoded every 5 s.
        picInit();
        newspaper_ = RoundScreen::newspaperLook();

        // The pass-card count, on the background.
        if (backgroundSprite != nullptr)
            passCardLabel = RoundScreen::addPassCardCount(*backgroundSprite);
        addChild(RoundLook::create(smallLevelScene::m_seasonV, levelIndex), RoundLook::kZ,
                 RoundLook::kTag);
    }

    // Running, restarted when asked, music changing every 50 s.
    gameState = GAME_RUN;
    if (shitVector.startKind == ShitVector::kRestart && layerReady) gameRestart();
    schedule(
        "musicRandom", [this](float dt) { musicRandom(dt); }, 50.f);
    userInfo.screenState = UserInfo::kRoundRunning;
    return layerReady;
}

void GameFighting::onEnter() {
    engine::Layer::onEnter();
    // The pictures it may show at any moment (the pause window's, the level
    // passed's celebration) decode on worker threads from here, as the
    // screen before goes.
    PauseInterface::preloadPictures();
    Celebration::preloadPictures();
    framesEntered_ = 0;
    schedule("pooLanding", [this](float dt) { pooLanding(dt); });
    schedule(
        "lookNewspaper", [this](float dt) { lookNewspaper(dt); }, 5.f);
}

void GameFighting::onExit() {
    for (const engine::RefPtr<QDungDung>& item : fallingItems)
        if (pooSrpite == item.get()) pooSrpite = nullptr;
    if (pausePicturesKept_) PauseInterface::letGoPictures();
    if (celebrationKept_) Celebration::letGoPictures();
    pausePicturesKept_ = celebrationKept_ = false;
    engine::Layer::onExit();
}

void GameFighting::startGreeting() {
    // Made in its colour, so its text is rendered once.
    engine::RefPtr<engine::LabelTTF> label = engine::LabelTTF::create(
        "Ready Go!", "Arial", 80, engine::Size(), engine::TextHAlign::Center,
        engine::TextVAlign::Top, engine::Color3B{225, 10, 113});
    if (label) label->setOutline(kGreetingOutline, engine::Color3B{255, 255, 255});
    if (!label) {
        // Without a font there is nothing to wait for.
        m_Ready = true;
        return;
    }
    label->setPosition(VisibleRect::center());
    addChild(label, 0);
    engine::LabelTTF* shown = label.get();
    label->runAction(engine::Sequence::create({
        engine::ScaleBy::create(1.f, 1.1f),
        engine::FadeOut::create(1.f),
        engine::DelayTime::create(1.f),
        engine::CallFunc::create([this, shown] {
            // The label is the round's child: the round is alive when it ends.
            if (isCurrentRound()) m_Ready = true;
            shown->setVisible(false);
        }),
    }));
    greeting = shown;
}

void GameFighting::gameInit() {
    // No window is open and the guide is not due; the pass card's auto-sort
    // is armed, and no sort or combo is counted yet.
    m_controlBack = false;
    m_Ready = false;
    m_winShow = false;
    m_guideline = kNoGuide;
    autoSortArmed = 1;
    spawnedAgain = false;
    userInfo.combo = 0;
    sortedCount = 0;
    // Nothing falls until the greeting has ended.
    startGreeting();
    // The guide: first level of season 1 while the second is still locked.
    if (Lv_SmJudge[0] == 1 && Lv_SmJudge[1] == 0 && smallLevelScene::m_seasonV == Seasons::kSeason1)
        m_guideline = kGuideDue;
    // The level chosen on the map, with the word level and rule that follow.
    levelIndex = LevelChoice::levelToPlay(levelIndex);
    userInfo.wordLevel = levelIndex;
    userInfo.ruleId = levelIndex + 10;
    // A fresh score, full health, nothing judged, no pass card used.
    userInfo.score = 0;
    userInfo.lastJudge = -1;
    userInfo.lastSide = -1;
    userInfo.health = 3;
    passCardStart = 0;
    aliveFlag = true;
    // The level's row, its words and the keyword shown.
    loadLevel();
}

void GameFighting::loadLevel() {
    const int season = smallLevelScene::m_seasonV;
    ruleRow = LevelChoice::row(season, levelIndex);
    levelWordIds_ = LevelChoice::wordIds(season, levelIndex, userInfo.ruleId - 10);
    loggedNoWords_ = false;
    if (ruleLabel != nullptr) ruleLabel->setString(ruleRow.ModleKeyWords);
}

// ---------------------------------------------------------------- the screen

void GameFighting::backgroundImage() {
    const RoundScreen::Pictures pictures = RoundScreen::addPictures(*this, kLabelOutline);
    backgroundSprite = pictures.background;
    leftGlow = pictures.leftGlow;
    rightGlow = pictures.rightGlow;
    manSprite = pictures.man;
    ruleLabel = pictures.rule;
    bottomProps();
    bloodBasic();
}

void GameFighting::bottomProps() {
    const RoundScreen::Buttons buttons = RoundScreen::addButtons(
        *this, kButtonMenuTag, [this](engine::MenuItem* sender) { shopSwitch(sender); },
        [this](engine::MenuItem* sender) { plugButton(sender); });
    buttonMenu = buttons.menu;
    pauseButton = buttons.pause;
}

void GameFighting::bloodBasic() {
    healthLights = RoundScreen::addHealthLights(*this);
}

void GameFighting::picInit() {
    for (int i = 0; i < 10; ++i) comboDigitFrames[i] = "cmbDigit" + std::to_string(i) + ".PNG";
}

// ---------------------------------------------------------------- the frame step

bool GameFighting::nothingOverRound() const {
    if (m_controlBack || levelPassed) return false;
    // The guide, the shop, the lost windows: every window over the round is
    // laid inside it, and a closed one is hidden.
    return findTopmostWindow() == nullptr;
}

bool GameFighting::isCurrentRound() const {
    const engine::Node* root = this;
    while (root->getParent() != nullptr) root = root->getParent();
    const engine::Director& director = engine::Director::getInstance();
    return director.getRunningScene() == root && director.getNextScene() == nullptr;
}

void GameFighting::pooLanding(float) {
    keepPicturesReady();
    if (!isCurrentRound()) return;
    answerWindows();
    // A paused round goes no further.
    if (gameState == GAME_PAUSE) return;
    // A lost round stands still.
    if (!aliveFlag) {
        for (const engine::RefPtr<QDungDung>& item : fallingItems) item->stopAllActions();
        return;
    }
    retireHiddenItems();
    // Play: a new word when one is due, words that reach the figure, the
    // lost round, the warning lights, the level passed, the fall, the end of
    // the pass card, the combo and side display, and the pass card's sort.
    shitFallWithWord();
    collisionAndStop();
    gameOverFun(fallingItems);
    bloodShow(healthLights);
    // A frame that lost the round passes no level, even when the twentieth
    // sort was counted at the end of the frame before: one ending a frame.
    if (aliveFlag) modleChange();
    theShitDown();
    toolEffectTime();
    combShow();
    combNoShow();
    if (userToolInfo->passCardOn && !fallingItems.empty() && autoSortArmed == 1) {
        openTool(TOOL_AUTO_SEPARATE, fallingItems, 0, Player::getSingletonPtr(), false, pData);
        autoSortArmed += 1;
    }
}

void GameFighting::answerWindows() {
    // The first-round guide.
    if (m_guideline == kGuideDue) {
        if (buttonMenu != nullptr) buttonMenu->setEnabled(false);
        setGameState(GAME_PAUSE);
        userInfo.screenState = UserInfo::kRoundInterrupted;
        if (engine::RefPtr<HelpWin> help = HelpWin::create()) addChild(help, 1000);
        setTouchEnabled(false);
        m_guideline = kGuideShown;
    }
    // A window closed: resume, unless another one still covers the round.
    if (m_winPshow == kWindowClosed) {
        if (nothingOverRound()) {
            setGameState(GAME_RUN);
            setTouchEnabled(true);
            if (buttonMenu != nullptr) buttonMenu->setEnabled(true);
        }
        m_winPshow = kNoWindowClosed;
    }
    // The pass-card count follows the profile, also while paused.
    proNumShow_4();
    // The level-passed picture has faded: the success window opens.
    if (m_winShow) {
        if (engine::RefPtr<SucessWin> win = SucessWin::create()) addChild(win, 1000);
        m_winShow = false;
    }
}

void GameFighting::keepPicturesReady() {
    // The round keeps its pause window's pictures (and the level passed's
    // celebration's) ready while it lives, so that a pause costs its frame
    // no decode: taken a few frames after it entered (its screen fading in,
    // the screen before gone, the decodes done), so the two screens never
    // hold them together.
    constexpr int kKeepFrame = 4;
    constexpr int kAfterPassed = 3;  // frames after the one that passed the level
    if (levelPassed && framesPassed_ >= 0 && framesPassed_ < kAfterPassed &&
        ++framesPassed_ == kAfterPassed) {
        letGoPausePictures();
        SucessWin::preloadPictures();
    }
    if (pausePicturesKept_ || levelPassed || ++framesEntered_ < kKeepFrame) return;
    PauseInterface::keepPicturesReady();
    Celebration::keepPicturesReady();
    pausePicturesKept_ = celebrationKept_ = true;
}

void GameFighting::letGoPausePictures() {
    if (pausePicturesKept_) PauseInterface::letGoPictures();
    pausePicturesKept_ = false;
}

void GameFighting::retireHiddenItems() {
    // The item that moves into an erased slot waits for the next frame.
    for (std::size_t i = 0; i < fallingItems.size(); ++i) {
        if (!fallingItems[i]->isVisible()) {
            engine::RefPtr<QDungDung> item = fallingItems[i];
            fallingItems.erase(fallingItems.begin() + static_cast<std::ptrdiff_t>(i));
            dropItem(item.get());
        }
    }
}

void GameFighting::dropItem(QDungDung* item) {
    if (pooSrpite == item) pooSrpite = nullptr;
    removeChild(item, true);
}

void GameFighting::musicRandom(float) {
    moisc = SoundMajordomo::drawTrack();
    soundManager.gameRandom(moisc, soundOn());
}

void GameFighting::lookNewspaper(float) {
    if (manSprite == nullptr || !newspaper_) return;
    if (engine::RefPtr<engine::Animate> animate = engine::Animate::create(newspaper_))
        manSprite->runAction(animate);
}

// ---------------------------------------------------------------- falling items

ModleFindWordInfo GameFighting::drawWord() {
    LoadWordModleXML* tables = LoadWordModleXML::getSingletonPtr();
    const bool second = smallLevelScene::m_seasonV == Seasons::kSeason2;
    std::vector<ModleFindWordInfo>& shown = userInfo.shownWords;
    auto wasShown = [](int smallNum) {
        const std::vector<ModleFindWordInfo>& words = userInfo.shownWords;
        return std::any_of(words.begin(), words.end(), [smallNum](const ModleFindWordInfo& w) {
            return w.smallNum == smallNum;
        });
    };
    // Pauses drop flying words unjudged and two sorts in one frame count once,
    // so a level can drop every word it has before it is passed: it then
    // starts its words afresh rather than searching for ever.
    if (std::all_of(levelWordIds_.begin(), levelWordIds_.end(), wasShown)) {
        engine::log("every word of level %d has been dropped: the level's words start again",
                    userInfo.ruleId - 10);
        shown.clear();
    }
    auto draw = [&] {
        const int level = userInfo.ruleId - 10;
        const int count = static_cast<int>(shown.size());
        return second ? tables->getModleFindWordInfo1(level, count)
                      : tables->getModleFindWordInfo(level, count);
    };
    ModleFindWordInfo word = draw();
    while (!shown.empty() && wasShown(word.smallNum)) word = draw();
    return word;
}

void GameFighting::shitFallWithWord() {
    if (!m_Ready) return;
    const float top = visibleSize().height;
    const bool due = fallingItems.empty() || fallingItems.back()->getPositionY() <= top - 200 ||
                     fallingItems.back()->landed;
    if (!due) return;
    if (levelWordIds_.empty() || LoadWordModleXML::getSingletonPtr() == nullptr) {
        if (!loggedNoWords_)
            engine::log("level %d has no words in the tables: nothing falls", levelIndex);
        loggedNoWords_ = true;
        return;
    }
    engine::RefPtr<QDungDung> item = QDungDung::qDungDungInitPoint(0, engine::Point());
    if (!item) return;
    const bool another = !fallingItems.empty();
    fallingItems.push_back(item);
    if (another) spawnedAgain = true;
    item->wordInfo = drawWord();
    attachWordLabel(item.get());
    addChild(item, 2);
    userInfo.shownWords.push_back(item->wordInfo);
}

void GameFighting::attachWordLabel(QDungDung* item) {
    TTFshow::createTTFShow(item, item->wordInfo.details, kLabelOutline);
    for (const engine::RefPtr<engine::Node>& child : item->getChildren())
        if (auto* label = dynamic_cast<engine::LabelTTF*>(child.get())) WordTile::addTo(*label);
}

void GameFighting::hitFigure(QDungDung* item) {
    item->setVisible(false);
    if (userInfo.health > 0) userInfo.health -= 1;
    item->stopAllActions();
    item->landed = true;
    item->flicked = false;
    userInfo.combo = 0;
    soundManager.totalMusic("shitEnd.mp3", soundOn());
}

void GameFighting::collisionAndStop() {
    if (manSprite == nullptr) return;
    const engine::Point man = manSprite->getPosition();
    const engine::Size manSize = manSprite->getContentSize();
    const engine::Rect manBox(man.x - manSize.width / 2, man.y - manSize.height / 2, manSize.width,
                              manSize.height + 5);
    for (std::size_t i = 0; i < fallingItems.size(); ++i) {
        QDungDung* item = fallingItems[i].get();
        if (item->flicked) continue;
        const engine::Point p = item->getPosition();
        const engine::Size s = item->getContentSize();
        const engine::Rect box(p.x - s.width / 2, p.y - s.height / 2, s.width, s.height);
        if (item->landed) continue;
        if (box.intersectsRect(manBox)) {
            hitFigure(item);
            continue;
        }
        // An item that touches one which has just hit the figure is a hit too.
        for (std::size_t j = 0; j < i; ++j) {
            QDungDung* below = fallingItems[j].get();
            const engine::Point q = below->getPosition();
            const engine::Size t = below->getContentSize();
            const engine::Rect belowBox(q.x - t.width / 2, q.y - s.height / 2, t.width,
                                        t.height - 60);
            if (box.intersectsRect(belowBox) && below->landed && !below->flicked) {
                hitFigure(item);
                break;
            }
        }
    }
}

void GameFighting::theShitDown() {
    // Words brought back from a snapshot wait for the greeting, like new ones.
    if (!m_Ready) return;
    for (const engine::RefPtr<QDungDung>& item : fallingItems)
        if (!item->landed) item->setPositionY(item->getPositionY() - 1.5f);
}

// ---------------------------------------------------------------- touch and judging

bool GameFighting::onTouchBegan(engine::Touch& touch) {
    touchPoor(touch, fallingItems);
    return true;
}

void GameFighting::touchPoor(engine::Touch& touch, const QDungDungList& items) {
    const engine::Point local = convertTouchToNodeSpace(touch);
    touchPoint.downPoint = engine::Director::getInstance().convertToGL(touch.getLocationInView());
    for (const engine::RefPtr<QDungDung>& item : items) {
        const engine::Point p = item->getPosition();
        const engine::Size s = item->getContentSize();
        const engine::Rect box(p.x - s.width / 2 - 20, p.y - s.height / 2 - 20, s.width + 40,
                               s.height + 40);
        if (box.containsPoint(local)) pooSrpite = item.get();
    }
}

void GameFighting::onTouchEnded(engine::Touch& touch) {
    const engine::Size visible = visibleSize();
    touchPoint.upPoint = engine::Director::getInstance().convertToGL(touch.getLocationInView());
    const engine::Point up = touchPoint.upPoint;
    const engine::Point down = touchPoint.downPoint;
    // The pause button's corner.
    if (up.x > visible.width - 100 && up.x < visible.width && up.y >= visible.height - 100 &&
        up.y < visible.height)
        return;
    QDungDung* item = pooSrpite;
    if (item == nullptr || item->landed || up.x == down.x) return;
    flick(item, down, up);
    pooSrpite = nullptr;
    touchPoint.upPoint = engine::Point();
    touchPoint.downPoint = engine::Point();
}

void GameFighting::flick(QDungDung* item, const engine::Point& down, const engine::Point& up) {
    if (item == nullptr || item->landed || up.x == down.x) return;
    const engine::Size visible = visibleSize();
    const float dx = up.x - down.x;
    const float dy = up.y - down.y;
    const int reach = static_cast<int>(item->getPositionX() + visible.width / 2);
    // The rise of the swipe line over a horizontal run of `reach`.
    int offset = 0;
    if (dy != 0) {
        const float rise = static_cast<float>(reach) * dy;
        offset = static_cast<int>(static_cast<double>(rise) / std::fabs(static_cast<double>(dx)));
    }
    const float direction = dx > 0 ? 1.f : -1.f;

    item->flicked = true;
    SeparaterSprite(judgeLanded).spriteMove(item, direction, fallingItems, offset);
}

bool GameFighting::takesTouches() const {
    return isRunning() && isTouchEnabled() && gameState == GAME_RUN && aliveFlag &&
           nothingOverRound();
}

QDungDung* GameFighting::lowestWaitingWord() const {
    QDungDung* lowest = nullptr;
    for (const engine::RefPtr<QDungDung>& item : fallingItems) {
        if (!item->isVisible() || item->flicked || item->landed) continue;
        if (lowest == nullptr || item->getPositionY() < lowest->getPositionY()) lowest = item.get();
    }
    return lowest;
}

void GameFighting::sendLowest(float direction) {
    if (!takesTouches()) return;
    QDungDung* item = lowestWaitingWord();
    if (item == nullptr) return;
    const engine::Point from = item->getPosition();
    flick(item, from, from + engine::Point(direction, 0));
}

void GameFighting::onKeyDown(engine::KeyCode key) {
    switch (key) {
        case engine::KeyCode::Left:
        case engine::KeyCode::A:
            sendLowest(-1.f);
            break;
        case engine::KeyCode::Right:
        case engine::KeyCode::D:
            sendLowest(1.f);
            break;
        case engine::KeyCode::P:
            if (buttonMenu != nullptr && buttonMenu->isEnabled() && pauseButton != nullptr &&
                pauseButton->isEnabled())
                pauseButton->activate();
            break;
        default:
            break;
    }
}

void GameFighting::userSeparateJudge(QDungDung* item, int) {
    if (item == nullptr) return;
    if (item->landed) {
        userInfo.lastJudge = -1;
        userInfo.lastSide = -1;
        return;
    }
    const float half = visibleSize().width / 2;
    const float x = item->getPositionX();
    const int flag = item->wordInfo.checkFlag;
    bool correct = true;  // exactly on the middle line, or a word of either side
    if (x < half) {
        userInfo.lastSide = 0;
        correct = flag != 0;
    } else if (x > half) {
        userInfo.lastSide = 1;
        correct = flag != 1;
    }
    SoundMajordomo sound;
    if (correct) {
        userInfo.combo += 1;
        userInfo.lastJudge = 1;
        userInfo.scoredFlag = true;
        gameScore(item);
        sound.totalMusic("shitIn.mp3", soundOn());
    } else {
        if (userInfo.health > 0) userInfo.health -= 1;
        sound.totalMusic("lose.wav", soundOn());
        userInfo.combo = 0;
        userInfo.lastJudge = 0;
    }
}

// ---------------------------------------------------------------- score and combo

std::int64_t GameFighting::pointsFor(int wordLevel) {
    static const std::int64_t kPoints[] = {1600, 50,  60,  72,  86,  100, 120, 150, 180,  210,
                                           260,  310, 370, 450, 530, 640, 770, 920, 1100, 1330};
    if (wordLevel < 0 || wordLevel >= 20) return 1600;
    return kPoints[wordLevel];
}

void GameFighting::gameScore(QDungDung*) {
    userInfo.score += static_cast<std::uint64_t>(pointsFor(userInfo.wordLevel));
}

int GameFighting::getTime() {
    return static_cast<int>(engine::Clock::getInstance().wallSeconds());
}

void GameFighting::combShow() {
    if (userInfo.lastSide == 1) {
        leftGlow->setVisible(false);
        rightGlow->setVisible(true);
    } else if (userInfo.lastSide == 0) {
        leftGlow->setVisible(true);
        rightGlow->setVisible(false);
    }
    if (userInfo.lastJudge == 1) sortedCount += 1;
    if (!userInfo.scoredFlag && userInfo.lastJudge == -1) return;
    userInfo.lastSide = -1;
    userInfo.lastJudge = -1;
    const float progress = static_cast<float>(sortedCount) * 5.f;
    if (progress <= 100.f && progressBar) progressBar->setPercentage(progress);
    comboPicture->setVisible(true);
    userToolInfo->comboShownAt = getTime();
    userInfo.scoredFlag = false;
    userInfo.comboShown = true;
    combNumShow();
}

void GameFighting::combNumShow() {
    for (const engine::RefPtr<engine::Sprite>& digit : comboDigits) {
        digit->setVisible(false);
        removeChild(digit.get(), true);
    }
    NumShow::numShow(userInfo.combo, 30, comboPicture->getPosition() + engine::Point(100, 0),
                     comboDigitFrames, comboDigits, 1);
    for (const engine::RefPtr<engine::Sprite>& digit : comboDigits) addChild(digit, 0);
}

void GameFighting::combNoShow() {
    const std::int64_t since = getTime() - userToolInfo->comboShownAt;
    if (userInfo.comboShown && static_cast<double>(since) > 0.2) {
        comboPicture->setVisible(false);
        userInfo.comboShown = false;
        // The hidden digits stay children until the next number replaces them.
        for (const engine::RefPtr<engine::Sprite>& digit : comboDigits) digit->setVisible(false);
        comboDigits.clear();
    }
    if (static_cast<double>(since) > 0.2) {
        leftGlow->setVisible(false);
        rightGlow->setVisible(false);
    }
}

// ---------------------------------------------------------------- pass card

void GameFighting::plugButton(engine::MenuItem* sender) {
    soundManager.totalMusic("btn.WAV", soundOn());
    Player* player = Player::getSingletonPtr();
    if (player == nullptr) return;
    if (player->getPropsNum(kPassCardId) >= 1) {
        if (getTime() == passCardStart || !spawnedAgain) return;
        player->destroyProps(kPassCardId, 1);
        bttSTCallBack(sender);
        return;
    }
    gamePause();
    if (engine::RefPtr<MallScene> shop = MallScene::create()) addChild(shop, 100000);
    setTouchEnabled(false);
    if (buttonMenu != nullptr) buttonMenu->setEnabled(false);
}

void GameFighting::bttSTCallBack(engine::MenuItem*) {
    userToolInfo->passCardOn = true;
    passCardStart = getTime();
    autoSortArmed = 1;
}

float GameFighting::getToolEffectTime(unsigned propId) const {
    PropsInfo* props = PropsInfo::getSingletonPtr();
    Player* player = Player::getSingletonPtr();
    if (props == nullptr || player == nullptr) return -1.f;
    return props->getUseTime(propId, static_cast<unsigned>(player->getPropsLv(propId)));
}

void GameFighting::toolEffectTime() {
    const std::int64_t elapsed = getTime() - passCardStart;
    if (static_cast<float>(elapsed) >= getToolEffectTime(kPassCardId) && userToolInfo->passCardOn)
        userToolInfo->passCardOn = false;
}

void GameFighting::openTool(TOOL_ENUM tool, QDungDungList& items, int value, Player* player,
                            bool flag, PauseData& data) {
    ToolLogic(judgeLanded).toolLogicTotalFun(tool, items, value, player, flag, data);
}

void GameFighting::proNumShow_4() {
    Player* player = Player::getSingletonPtr();
    if (passCardLabel == nullptr || player == nullptr) return;
    const int owned = static_cast<int>(player->getPropsNum(kPassCardId));
    if (passCardLabel->getString() != std::to_string(owned))
        AtlasNumShow::LableNumSetString(passCardLabel, owned);
}

// ---------------------------------------------------------------- health, lost, pause

void GameFighting::bloodShow(std::array<engine::RefPtr<engine::Sprite>, 3>& lights) {
    const int health = userInfo.health;
    if (health >= 3) {
        for (auto& light : lights) light->setVisible(false);
    } else if (health == 2) {
        lights[0]->setVisible(true);
    } else if (health == 1) {
        lights[0]->setVisible(true);
        lights[2]->setVisible(true);
    } else {
        for (auto& light : lights) light->setVisible(true);
    }
}

bool GameFighting::theShitAccumulate(const QDungDungList& items) const {
    const float top = visibleSize().height;
    for (const engine::RefPtr<QDungDung>& item : items) {
        if (!item->landed) return false;
        if (item->getPositionY() >= top) return true;
    }
    return false;
}

void GameFighting::gameOverFun(QDungDungList& items) {
    if (userInfo.health < 1) {
        soundManager.totalMusic("gameOver.wav", soundOn());
        aliveFlag = false;
        if (buttonMenu != nullptr) buttonMenu->setEnabled(false);
        setTouchEnabled(false);
        if (engine::RefPtr<ResurrectWin> lost = ResurrectWin::create()) addChild(lost, 10000);
    }
    if (theShitAccumulate(items)) {
        aliveFlag = false;
        if (buttonMenu != nullptr) buttonMenu->setEnabled(false);
        if (engine::RefPtr<ResurrectWin> lost = ResurrectWin::create()) addChild(lost, 4);
    }
}

void GameFighting::shopSwitch(engine::MenuItem*) {
    soundManager.totalMusic("btn.WAV", soundOn());
    setGameState(GAME_PAUSE);
    onBackKey();
}

void GameFighting::onBackKey() {
    if (m_controlBack) return;
    if (engine::RefPtr<PauseInterface> pause = PauseInterface::create())
        addChild(pause, 100000, kPauseWindowTag);
    setTouchEnabled(false);
    gamePause();
    m_controlBack = true;
}

void GameFighting::gamePause() {
    setGameState(GAME_PAUSE);
    pauseSaveData();
}

void GameFighting::gameRestart() {
    // A fresh score and combo, an empty bar, a new greeting to wait for, and
    // every word of the level free to fall again.
    spawnedAgain = false;
    userInfo.combo = 0;
    userInfo.score = 0;
    if (progressBar) progressBar->setPercentage(0);
    m_Ready = false;
    userInfo.shownWords.clear();
    // The same level, as chosen on the map, at full health.
    levelIndex = LevelChoice::levelToPlay(levelIndex);
    userInfo.health = 3;
    aliveFlag = true;
    // The items go at once, and with them any grab or flight they had.
    for (const engine::RefPtr<QDungDung>& item : fallingItems) {
        item->setVisible(false);
        dropItem(item.get());
    }
    fallingItems.clear();
    // The level's row and words again, and its keyword shown.
    loadLevel();
}

// ---------------------------------------------------------------- levels

int GameFighting::chosenLevel() {
    return LevelChoice::chosen();
}

bool GameFighting::JudgeBigLv() {
    return LevelChoice::chosenEndsGroup();
}

void GameFighting::modleChange() {
    // Twenty counted sorts fill the bar: the level is passed.
    if (!progressBar || progressBar->getPercentage() < 100.f) return;
    // On to the next level, with an empty bar, and the settings store learns
    // how far the season has come.
    const int season = smallLevelScene::m_seasonV;
    progressBar->setPercentage(0);
    levelIndex = LevelPassing::nextLevel(levelIndex, season);
    LevelPassing::storeReached(season, LevelPassing::reachedValue(levelIndex));
    // The passed round stands still and takes no touch.
    userInfo.shownWords.clear();
    setGameState(GAME_PAUSE);
    if (buttonMenu != nullptr) buttonMenu->setEnabled(false);
    setTouchEnabled(false);
    levelPassed = true;
    // After the season's last level the final window opens at once; there is
    // no more play to pause, so the pause window's pictures go before its come.
    if (chosenLevel() == Seasons::kLastLevel) {
        letGoPausePictures();
        if (engine::RefPtr<FinalWin> finalWin = FinalWin::create()) addChild(finalWin, 100000);
        setTouchEnabled(false);
        return;
    }
    // Otherwise the level-passed picture fades, and the next frame opens the
    // success window. The pause window's pictures go, and the success
    // window's start decoding, a few frames on (keepPicturesReady): this
    // frame has the most to draw of the round.
    framesPassed_ = 0;
    engine::RefPtr<engine::Sprite> picture =
        engine::Sprite::createWithSpriteFrameName(LevelPassing::pictureName());
    picture->setPosition(VisibleRect::center());
    picture->setWindow(true);  // nothing beneath answers while it shows
    addChild(picture, 1000);
    picture->runAction(engine::Sequence::create({
        engine::DelayTime::create(2.f),
        engine::FadeOut::create(1.f),
        engine::CallFunc::create([this] {
            if (isCurrentRound()) m_winShow = true;
        }),
    }));
    passedPicture = picture.get();
}

// ---------------------------------------------------------------- snapshot

void GameFighting::pauseSaveData() {
    // The level is taken afresh from the map's choice.
    const int chosen = chosenLevel();
    if (chosen >= 0) levelIndex = chosen;
    // Words in flight are dropped unjudged; the others are saved with their
    // words, in list order.
    userInfo.savedWords.clear();
    for (std::size_t i = 0; i < fallingItems.size();) {
        if (fallingItems[i]->flicked) {
            engine::RefPtr<QDungDung> item = fallingItems[i];
            fallingItems.erase(fallingItems.begin() + static_cast<std::ptrdiff_t>(i));
            dropItem(item.get());
        } else {
            ++i;
        }
    }
    const PauseData record =
        RoundSnapshot::record(levelIndex, progressBar ? progressBar->getPercentage() : 0.f,
                              fallingItems, userInfo.savedWords);
    // The paused round takes no touch until a window resumes it.
    if (buttonMenu != nullptr) buttonMenu->setEnabled(false);
    setTouchEnabled(false);
    // Into the profile, and on to the save file at once: on the writer
    // thread, so the frame that pauses does not wait for the disk.
    if (Player* player = Player::getSingletonPtr()) {
        player->newGame(record);
        player->saveDataInBackground();
    }
}

bool GameFighting::parsePauseData() {
    // The snapshot is taken out of the profile whether or not it resumes.
    Player* player = Player::getSingletonPtr();
    if (player == nullptr) return false;
    PauseData record;
    const bool read = player->getGameData(record);
    player->releaseGame();
    if (!read || !RoundSnapshot::resumable(record, userInfo.savedWords.size())) return false;
    // The round's records as they were at the pause.
    pData = record;
    aliveFlag = true;
    spawnedAgain = false;
    userInfo.combo = static_cast<std::uint32_t>(record.combo);
    userInfo.score = record.score;
    userInfo.health = std::min(record.health, 3);
    levelIndex = record.levelIndex;
    userInfo.wordLevel = record.levelIndex;
    userInfo.ruleId = record.ruleId;
    m_Ready = false;
    if (progressBar) progressBar->setPercentage(record.progress);
    // A new greeting; the saved words fall again when it ends.
    startGreeting();
    // The items of the screen give way to the saved ones, under the keyword
    // of the saved level.
    for (const engine::RefPtr<QDungDung>& item : fallingItems) dropItem(item.get());
    fallingItems.clear();
    loadLevel();
    for (int i = 0; i < record.itemCount; ++i) {
        engine::RefPtr<QDungDung> item = RoundSnapshot::restoreItem(
            record.items[i], userInfo.savedWords[static_cast<std::size_t>(i)]);
        if (!item) continue;
        fallingItems.push_back(item);
        attachWordLabel(item.get());
        addChild(item, 2);
    }
    return true;
}

bool GameFighting::soundOn() {
    return ButtonSound::voiceOn();
}
