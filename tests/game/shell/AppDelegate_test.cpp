// The application object: which managers exist when, what launch sets up, and
// the background and foreground hooks.

#include "shell/AppDelegate.h"

#include "GameTestUtil.h"
#include "profile/Player.h"
#include "profile/SaveRecord.h"
#include "tables/LoadWordModleXML.h"
#include "tables/PropsInfo.h"
#include "tables/XmlEncrypt.h"
#include "tables/XmlManager.h"

#include "engine/AudioEngine.h"
#include "engine/Director.h"

#include <filesystem>

namespace {

// Takes the application object through construction, launch, background, foreground and
// destruction, and checks the managers, profile, settings and audio calls at each stage. SetUp
// writes four small tables before a test builds its AppDelegate, because the prop table is already
// in use after construction, while the starting stock and the words come in at launch. The
// director and the audio engine outlive a test, so SetUp resets the one and clears the event list
// of the other. Tests that need the effects of destruction put the app in an inner block.
class AppDelegateTest : public gametest::DataTest {
  protected:
    void SetUp() override {
        DataTest::SetUp();
        engine::Director::getInstance().reset();
        engine::AudioEngine::getInstance().clearRecentEvents();
        writeEncrypted(
            "data/propinfo.xml",
            gametest::records({"<typeid>1007</typeid><lv>1</lv><useTime>5.0</useTime>"}));
        // The starting stock of a new profile: three of prop 1007, which is why getPropsNum(1007)
        // gives 3 after a launch with no earlier save.
        writeEncrypted("data/begeingprop.xml",
                       gametest::records({"<typeId>1007</typeId><num>3</num>"}));
        writeResource("data/modle.xml",
                      gametest::records({"<num>1</num><ModleKeyWords>Fruit</ModleKeyWords>"}));
        std::vector<std::string> words;
        for (int i = 1; i <= 40; ++i) {
            words.push_back("<num>" + std::to_string(i) + "</num><smallNum>" + std::to_string(i) +
                            "</smallNum><checkFlag>1</checkFlag><details>w" + std::to_string(i) +
                            "</details>");
        }
        writeResource("data/modledetailsinfo.xml", gametest::records(words));
    }
    void TearDown() override {
        engine::Director::getInstance().reset();
        DataTest::TearDown();
    }
    // Keeps just the kind of each recorded call, so a test can compare the whole sequence, order
    // and number included, with a plain list.
    std::vector<engine::AudioCall> audioCalls() const {
        std::vector<engine::AudioCall> calls;
        for (const auto& e : engine::AudioEngine::getInstance().recentEvents())
            calls.push_back(e.call);
        return calls;
    }
};

TEST_F(AppDelegateTest, ManagersLiveFromConstructionToDestruction) {
    {
        AppDelegate app;
        EXPECT_NE(XmlManager::getSingletonPtr(), nullptr);
        EXPECT_NE(XmlEncrypt::getSingletonPtr(), nullptr);
        PropsInfo* props = PropsInfo::getSingletonPtr();
        ASSERT_NE(props, nullptr);
        EXPECT_FLOAT_EQ(props->getUseTime(1007, 1), 5.0f);
        LoadWordModleXML* words = LoadWordModleXML::getSingletonPtr();
        ASSERT_NE(words, nullptr);
        EXPECT_TRUE(words->getbWordModleVec().empty());  // read at launch
        EXPECT_EQ(Player::getSingletonPtr(), nullptr);

        ASSERT_TRUE(app.applicationDidFinishLaunching());
        Player* player = Player::getSingletonPtr();
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->getPropsNum(1007), 3u);
        EXPECT_EQ(words->getModleFindWord(0).ModleKeyWords, "Fruit");
        engine::Director& director = engine::Director::getInstance();
        EXPECT_FLOAT_EQ(director.getVisibleSize().width, 640.f);
        EXPECT_FLOAT_EQ(director.getVisibleSize().height, 1136.f);
        EXPECT_DOUBLE_EQ(director.getAnimationInterval(), 1.0 / 60.0);
        // Empties the list while the app is still alive, so the single End expected after the
        // block can come from destruction alone.
        engine::AudioEngine::getInstance().clearRecentEvents();
    }
    // Must come before the lookups below: two managers are asked for while absent, and the count
    // of 1 holds only if one of them logs it and no older line is left.
    clearLines();
    EXPECT_EQ(XmlManager::getSingletonPtr(), nullptr);
    EXPECT_EQ(XmlEncrypt::getSingletonPtr(), nullptr);
    EXPECT_EQ(count("ms_Singleton is NULL"),
              1);  // the one accessor that reports a missing instance
    EXPECT_EQ(PropsInfo::getSingletonPtr(), nullptr);
    EXPECT_EQ(Player::getSingletonPtr(), nullptr);
    EXPECT_EQ(LoadWordModleXML::getSingletonPtr(), nullptr);
    EXPECT_TRUE(std::filesystem::exists(savePath()));  // the profile saved as it went
    EXPECT_EQ(audioCalls(), (std::vector<engine::AudioCall>{engine::AudioCall::End}));
}

TEST_F(AppDelegateTest, FirstLaunchMarksTheWordLevelSetting) {
    {
        AppDelegate app;
        app.applicationDidFinishLaunching();
    }
    // Drops the values held in memory, so the next read comes from the file. The default of 0
    // differs from the expected 3, so a mark that was never saved would show.
    engine::UserDefault::getInstance().reset();
    EXPECT_EQ(engine::UserDefault::getInstance().getIntegerForKey("WORDMODLELV", 0), 3);
    // Any value other than 3 works here: a second launch that set its mark again would turn the 5
    // back into 3. The flush puts it on disk before the next app starts.
    engine::UserDefault::getInstance().setIntegerForKey("WORDMODLELV", 5);
    engine::UserDefault::getInstance().flush();
    {
        AppDelegate app;
        app.applicationDidFinishLaunching();
    }
    engine::UserDefault::getInstance().reset();
    EXPECT_EQ(engine::UserDefault::getInstance().getIntegerForKey("WORDMODLELV", 0), 5);
}

TEST_F(AppDelegateTest, StartsWithoutAnyDataFiles) {
    // The tables from SetUp have to go before the app is built, since construction already reads
    // the prop table.
    std::filesystem::remove_all(resDir() + "data");
    AppDelegate app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    EXPECT_TRUE(logged("open xml file :data/propinfo.xml"));
    PropsInfo* props = PropsInfo::getSingletonPtr();
    Player* player = Player::getSingletonPtr();
    LoadWordModleXML* words = LoadWordModleXML::getSingletonPtr();
    ASSERT_TRUE(props && player && words);
    // A prop with no row gives -1 rather than 0, so a missing entry can be told from a use time of
    // zero.
    EXPECT_FLOAT_EQ(props->getUseTime(1007, 1), -1.0f);
    EXPECT_EQ(player->getPropsNum(1007), 0u);
    EXPECT_TRUE(words->getModleFindWord(0).ModleKeyWords.empty());
}

TEST_F(AppDelegateTest, BackgroundAndForeground) {
    AppDelegate app;
    engine::Director& director = engine::Director::getInstance();
    // Before the profile exists, coming back changes nothing.
    director.stopAnimation();
    // The app is built but not launched, so there is no Player yet. Animation was stopped first,
    // otherwise a hook that wrongly restarted it would go unnoticed.
    app.applicationWillEnterForeground();
    EXPECT_FALSE(director.isAnimating());
    EXPECT_TRUE(audioCalls().empty());

    // Animation runs again before the background hook is called, so the stopped state checked
    // after it is the hook's doing.
    director.startAnimation();
    app.applicationDidFinishLaunching();
    Player* player = Player::getSingletonPtr();
    ASSERT_NE(player, nullptr);
    player->setMaxScore(321);
    app.applicationDidEnterBackground();
    EXPECT_FALSE(director.isAnimating());
    // The list has not been cleared since SetUp, so this also shows that launch itself made no
    // audio call.
    EXPECT_EQ(audioCalls(), (std::vector<engine::AudioCall>{engine::AudioCall::PauseMusic}));
    PlayerInfo saved;
    // The file is read straight after the hook with no wait for the writer thread, so the profile
    // must be on disk when the hook returns. Decoding the bytes directly keeps the 321 held by the
    // live player out of the check.
    std::vector<unsigned char> bytes = gametest::readBytes(savePath());
    const std::string key = gametest::profileKey();
    ASSERT_EQ(SaveRecord::read(bytes, reinterpret_cast<const unsigned char*>(key.data()),
                               key.size(), saved),
              SaveRecord::Status::Ok);
    EXPECT_EQ(saved.maxscore(), 321u);

    struct Case {
        bool sound;
        std::vector<engine::AudioCall> calls;
    };
    const Case cases[] = {{false, {}}, {true, {engine::AudioCall::ResumeMusic}}};
    for (const Case& c : cases) {
        // The case before leaves animation running and may leave a ResumeMusic in the list, so
        // both are put back each time. With sound off, the game must still start moving again but
        // the music stays silent.
        director.stopAnimation();
        engine::AudioEngine::getInstance().clearRecentEvents();
        player->setVoiceStat(c.sound);
        app.applicationWillEnterForeground();
        EXPECT_TRUE(director.isAnimating()) << c.sound;
        EXPECT_EQ(audioCalls(), c.calls) << c.sound;
    }
}

}  // namespace
