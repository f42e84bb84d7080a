#pragma once
// Targeted single-touch dispatch. A began goes to the handlers by priority,
// lower values first, equal priorities in order of registration, until a
// swallowing handler claims it; moves and the end go to every handler that
// claimed that touch. Adding or removing handlers during a dispatch takes
// effect after it, except that a removed handler gets nothing more at once.
// Handlers are layers and are not owned: a layer unregisters when it leaves.
// A began can be held to one window: then only the handlers that are that
// node or lie inside it hear it (the Director passes the running scene's
// topmost window, see Node::setWindow).

#include <cstdint>
#include <vector>

namespace engine {

class Layer;
class Node;
class Touch;

enum class TouchPhase { Began, Moved, Ended, Cancelled };

class TouchDispatcher {
  public:
    void addHandler(Layer* handler, int priority, bool swallows);
    void removeHandler(Layer* handler);
    // Keeps the handler's place among equal priorities by registration order.
    void setPriority(Layer* handler, int priority);
    void setSwallows(Layer* handler, bool swallows);
    bool hasHandler(const Layer* handler) const;
    int handlerCount() const;

    // `window`, when given, limits who hears a began to that node and what
    // lies inside it; moves and ends go to the claimers as always.
    void dispatch(TouchPhase phase, Touch& touch, const Node* window = nullptr);
    // Sends Cancelled to every handler holding a claim (scene change).
    void cancelAll(Touch& touch);
    void clear();

  private:
    struct Entry {
        Layer* handler = nullptr;
        int priority = 0;
        bool swallows = true;
        std::uint64_t order = 0;
        bool removed = false;
        std::vector<int> claims;  // touch ids claimed by this handler
    };
    struct Pending {
        bool add = false;
        Entry entry;
    };
    void insert(Entry e);
    void applyPending();
    Entry* find(const Layer* handler);
    const Entry* find(const Layer* handler) const;

    std::vector<Entry> entries_;  // sorted by (priority, order)
    std::vector<Pending> pending_;
    int depth_ = 0;
    std::uint64_t nextOrder_ = 1;
};

}  // namespace engine
