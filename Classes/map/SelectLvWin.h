#pragma once
// The level selection window: the levels of one group as round buttons, over
// the level map at z 1000 (tag 444). A tap on an unlocked level marks it in
// Lv_SmJudge[40..79] and starts a round; the return button asks the map to
// remove the window (smallLevelScene::m_wincontrl, MapFlags::kRemoveSelection).

#include "engine/LabelAtlas.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

#include <vector>

class SelectLvWin : public engine::Layer {
  public:
    static constexpr int kReturnMenuTag = 66;

    // The window for the group marked as selected in Lv_BigJudge[8..15];
    // `group` stands in when no group is marked.
    static engine::RefPtr<SelectLvWin> create(int group);
    using engine::Layer::init;
    bool init(int group);
    void onExit() override;

    // The first level of group g; 0 for a g outside 0..7.
    static int JudgeSmLv(int g);
    // Closes the window; the map removes it at its next frame.
    void ReturnLv();

    bool onTouchBegan(engine::Touch& touch) override;
    void onTouchEnded(engine::Touch& touch) override;

    int group() const { return m_group; }
    // The level buttons, in level order.
    const std::vector<engine::Sprite*>& buttons() const { return m_buttons; }
    // The number label of button m.
    engine::LabelAtlas* label(int m) const { return m_labels[m]; }
    // The ring round the next level to play; none when that level is in another group.
    engine::Sprite* nextRing() const { return m_nextRing; }

  private:
    // Hides the window and stops its touch handling.
    void exitHandling();

    int m_group = 0;
    std::vector<engine::Sprite*> m_buttons;  // children of this layer
    std::vector<engine::LabelAtlas*> m_labels;
    engine::Sprite* m_nextRing = nullptr;  // child of this layer
};
