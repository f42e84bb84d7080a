#pragma once
// Drives the actions and timed callbacks of every node, once per frame. Each
// frame first steps all actions, then the timers. Nodes are not owned, but each
// node taking part is held for the length of the frame step, so a node removed
// by a callback is freed only after the step. A node that is not running (not
// in the running scene) keeps its actions and timers paused.

#include <vector>

namespace engine {

class Node;

class Scheduler {
  public:
    void update(float dt);
    // A node registers when it gets its first action or timer, and leaves
    // when it is cleaned up or destroyed.
    void add(Node* node);
    void remove(Node* node);
    void clear();
    int nodeCount() const { return int(nodes_.size()); }

  private:
    std::vector<Node*> nodes_;
};

}  // namespace engine
