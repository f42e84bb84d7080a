// The round over damaged or worn-out word tables: no hang, no read outside a
// table, and a round that can still be paused and left.

#include "round/RoundDriver.h"
#include "tables/LoadWordModleXML.h"

namespace {

using RoundTables = flow::RoundTest;

// Damaged tables: a level without its row or its words shows no keyword or
// drops nothing, and the round can still be paused and left.
TEST_F(RoundTables, ALevelWithoutRowsOrWordsDropsNothingAndCanBeLeft) {
    damageTable("modle1.xml", 5);
    startLevel(10, 2);
    EXPECT_EQ(query().keyword(), "");
    waitForGreeting();
    frames(600);
    EXPECT_EQ(itemCount(), 0);
    EXPECT_EQ(userInfo.health, 3);
    int said = 0;
    for (const std::string& l : lines()) said += l.find("has no words") != std::string::npos;
    EXPECT_EQ(said, 1);
    back();
    EXPECT_NE(round()->getChildByTag(GameFighting::kPauseWindowTag), nullptr);
    EXPECT_TRUE(player().isHasGame());
    PauseInterface::m_menuflag = true;
    engine::Director::getInstance().replaceScene(smallLevelScene::scene());
    settle();
    EXPECT_EQ(round(), nullptr);
}

TEST_F(RoundTables, AWordTableWithoutTheLevelsWordsDropsNothing) {
    damageTable("modledetailsinfo3.xml", 0);
    startLevel(25, 2);
    EXPECT_EQ(query().keyword(), levelKeyword(2, 25));
    waitForGreeting();
    frames(300);
    EXPECT_EQ(itemCount(), 0);
    // Season 2's first half still plays.
    startLevel(3, 2);
    waitForGreeting();
    EXPECT_NE(waitForWord(), nullptr);
}

// Pauses drop words unjudged, so a level can drop every word it has before it
// is passed; the next word then starts the level's words afresh.
TEST_F(RoundTables, ALevelThatDroppedAllItsWordsStartsThemAgain) {
    const struct {
        int alreadyDropped;
        std::size_t shownAfter;
        int linesSaid;
    } cases[] = {{40, 1, 1}, {39, 40, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.alreadyDropped) + " words dropped");
        startLevel(3);
        std::vector<ModleFindWordInfo> words =
            LoadWordModleXML::getSingletonPtr()->getLevelWords(3);
        ASSERT_EQ(words.size(), 40u);
        words.resize(static_cast<std::size_t>(c.alreadyDropped));
        userInfo.shownWords = words;
        const std::size_t before = lines().size();
        waitForGreeting();
        ASSERT_EQ(itemCount(), 1);
        EXPECT_EQ(userInfo.shownWords.size(), c.shownAfter);
        int said = 0;
        for (std::size_t i = before; i < lines().size(); ++i)
            said += lines()[i].find("start again") != std::string::npos;
        EXPECT_EQ(said, c.linesSaid);
        if (c.alreadyDropped == 39) {
            EXPECT_EQ(wordOf(query().fallingItems()[0].get()),
                      LoadWordModleXML::getSingletonPtr()->getLevelWords(3)[39].details);
        }
    }
}

}  // namespace
