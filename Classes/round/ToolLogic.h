#pragma once
// Carries out a tool on the round's items. Made for one call, with the
// callback that a word sent on its flight hands its end to.

#include "profile/PauseData.h"
#include "round/QDungDung.h"
#include "round/SeparaterSprite.h"

class Player;

// The tools handed to GameFighting::openTool.
enum TOOL_ENUM {
    TOOL_AUTO_SEPARATE = 1,  // the pass card: sort one falling word to its side
};

class ToolLogic {
  public:
    explicit ToolLogic(SeparaterSprite::Landed landed) : landed_(std::move(landed)) {}

    void toolLogicTotalFun(TOOL_ENUM tool, QDungDungList& items, int value, Player* player,
                           bool flag, PauseData& data);
    // Sends the first item that has not landed to its correct side, when it is
    // not already flying and has come down to 100 units below the top.
    void autoSeparateTool(QDungDungList& items, int value);

  private:
    SeparaterSprite::Landed landed_;
};
