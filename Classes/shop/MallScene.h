#pragma once
// The shop overlay: a frame, a close button and one page of pass-card packs
// (BasketLayer, z 2, tag 6). The opener adds it at z 100000 and silences its
// own controls; the close button hands back by raising the opener's flag,
// chosen by the screen state: GameFighting::m_winPshow over a round (1 or 2),
// FirstInerface::m_winShowID otherwise. A closed shop is detached and never
// shown again; every opening makes a new one.

#include "helpers/SoundMajordomo.h"

#include "engine/Layer.h"
#include "engine/Scene.h"

class MallScene : public engine::Layer {
  public:
    static constexpr int kPageTag = 6;
    static constexpr int kPageZ = 2;

    static engine::RefPtr<MallScene> create();
    bool init() override;

    // Builds the screen: the frame, the close button and its menu, the page.
    virtual void initChildNodes();
    // Adds a new page at z 2 with the given tag.
    void initLayerWithTag(int tag);
    // The close button. Does nothing while the exit dialog is open.
    void returnButton();

  private:
    SoundMajordomo sound_;  // for the close sound
};
