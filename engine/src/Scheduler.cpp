#include "engine/Scheduler.h"

#include "engine/Node.h"

#include <algorithm>

namespace engine {

void Scheduler::add(Node* node) {
    if (!node || node->scheduled_) return;
    node->scheduled_ = true;
    nodes_.push_back(node);
}

void Scheduler::remove(Node* node) {
    if (!node || !node->scheduled_) return;
    node->scheduled_ = false;
    nodes_.erase(std::remove(nodes_.begin(), nodes_.end(), node), nodes_.end());
}

void Scheduler::clear() {
    for (Node* n : nodes_) n->scheduled_ = false;
    nodes_.clear();
}

void Scheduler::update(float dt) {
    // Hold every node for the whole step: callbacks may remove nodes from the
    // tree, and they must outlive the code that runs on them.
    std::vector<RefPtr<Node>> nodes(nodes_.begin(), nodes_.end());
    for (const RefPtr<Node>& n : nodes)
        if (n->scheduled_ && n->isRunning()) n->stepActions(dt);
    for (const RefPtr<Node>& n : nodes)
        if (n->scheduled_ && n->isRunning()) n->stepTimers(dt);
    for (const RefPtr<Node>& n : nodes)
        if (n->scheduled_ && !n->hasActionsOrTimers()) remove(n.get());
}

}  // namespace engine
