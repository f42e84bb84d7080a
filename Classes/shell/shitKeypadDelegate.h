#pragma once
// The exit dialog: yes ends the application, no closes the dialog.

#include "engine/Layer.h"
#include "engine/Scene.h"

class shitKeypadDelegate : public engine::Layer {
  public:
    static engine::RefPtr<shitKeypadDelegate> create();
};
