#pragma once
// The root of what is on screen. The Director runs one scene at a time; a
// scene sits at the lower-left corner and is as large as the design size.

#include "engine/Node.h"

namespace engine {

class Scene : public Node {
  public:
    static RefPtr<Scene> create();
    // A new scene holding `root` (a screen's layer); null when `root` is null,
    // so a screen whose set-up failed gives no scene either.
    static RefPtr<Scene> createWith(RefPtr<Node> root);
    bool init() override;
};

}  // namespace engine
