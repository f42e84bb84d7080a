#pragma once
// The shop's page: five pass-card packs, one row each (icon, frame with the
// count, buy button). A press credits the row's cards (prop 1007) to the
// profile and saves at once; nothing happens while the exit dialog is open.
// The page claims every touch its buttons leave, so nothing under the shop
// reacts. One page is registered at a time (Singleton) while it exists.

#include "helpers/Singleton.h"

#include "engine/Layer.h"
#include "engine/Scene.h"

class BasketLayer : public engine::Layer, public Singleton<BasketLayer> {
  public:
    static constexpr unsigned kPassCard = 1007;
    static constexpr int kMenuZ = 6;
    struct Pack {
        float y;         // the row's y, design units
        unsigned cards;  // pass cards granted
    };
    // Rows from the top of the screen down.
    static constexpr Pack kPacks[5] = {{790, 5}, {670, 26}, {550, 80}, {430, 110}, {310, 160}};

    // Null when the set-up fails or a page already exists.
    static engine::RefPtr<BasketLayer> create();
    bool init() override;

    bool onTouchBegan(engine::Touch& touch) override;
    // A pack button: credits `cards` pass cards and saves the profile.
    void buyPack(unsigned cards);
};
