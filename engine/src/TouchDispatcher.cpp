#include "engine/TouchDispatcher.h"

#include "engine/Layer.h"
#include "engine/Touch.h"

#include <algorithm>

namespace engine {

namespace {
bool before(int p1, std::uint64_t o1, int p2, std::uint64_t o2) {
    return p1 < p2 || (p1 == p2 && o1 < o2);
}
}  // namespace

TouchDispatcher::Entry* TouchDispatcher::find(const Layer* handler) {
    for (Entry& e : entries_)
        if (e.handler == handler && !e.removed) return &e;
    return nullptr;
}

const TouchDispatcher::Entry* TouchDispatcher::find(const Layer* handler) const {
    for (const Entry& e : entries_)
        if (e.handler == handler && !e.removed) return &e;
    return nullptr;
}

void TouchDispatcher::insert(Entry e) {
    auto at = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& x) {
        return before(e.priority, e.order, x.priority, x.order);
    });
    entries_.insert(at, std::move(e));
}

void TouchDispatcher::addHandler(Layer* handler, int priority, bool swallows) {
    if (!handler) return;
    Entry e;
    e.handler = handler;
    e.priority = priority;
    e.swallows = swallows;
    e.order = nextOrder_++;
    if (depth_ > 0) {
        pending_.push_back({true, std::move(e)});
        return;
    }
    if (find(handler)) return;  // already registered
    insert(std::move(e));
}

void TouchDispatcher::removeHandler(Layer* handler) {
    if (!handler) return;
    if (depth_ > 0) {
        // Mark at once so the handler gets nothing more in this dispatch, and
        // drop any addition of it still waiting.
        if (Entry* e = find(handler)) e->removed = true;
        Pending p;
        p.entry.handler = handler;
        pending_.push_back(std::move(p));
        return;
    }
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [&](const Entry& e) { return e.handler == handler; }),
                   entries_.end());
}

void TouchDispatcher::setPriority(Layer* handler, int priority) {
    if (depth_ > 0) {
        // Re-register after the dispatch with the new priority.
        const Entry* e = find(handler);
        const bool swallows = e ? e->swallows : true;
        removeHandler(handler);
        addHandler(handler, priority, swallows);
        return;
    }
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const Entry& e) { return e.handler == handler; });
    if (it == entries_.end()) return;
    Entry e = std::move(*it);
    entries_.erase(it);
    e.priority = priority;
    insert(std::move(e));
}

void TouchDispatcher::setSwallows(Layer* handler, bool swallows) {
    // In place, so the handler keeps its turn; a waiting addition too.
    if (Entry* e = find(handler)) e->swallows = swallows;
    for (Pending& p : pending_)
        if (p.add && p.entry.handler == handler) p.entry.swallows = swallows;
}

bool TouchDispatcher::hasHandler(const Layer* handler) const {
    // Pending changes count as done: that is what the caller asked for.
    bool present = find(handler) != nullptr;
    for (const Pending& p : pending_)
        if (p.entry.handler == handler) present = p.add;
    return present;
}

int TouchDispatcher::handlerCount() const {
    int n = 0;
    for (const Entry& e : entries_)
        if (!e.removed) ++n;
    return n;
}

void TouchDispatcher::applyPending() {
    std::vector<Pending> pending;
    pending.swap(pending_);
    for (Pending& p : pending) {
        if (p.add) {
            if (!find(p.entry.handler)) insert(std::move(p.entry));
        } else {
            Layer* h = p.entry.handler;
            entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                          [&](const Entry& e) { return e.handler == h; }),
                           entries_.end());
        }
    }
    entries_.erase(
        std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.removed; }),
        entries_.end());
}

void TouchDispatcher::dispatch(TouchPhase phase, Touch& touch, const Node* window) {
    ++depth_;
    const int id = touch.getId();
    if (phase == TouchPhase::Began) {
        // A new touch under this id: claims left from an older one (cut short
        // by a scene change inside its own began) no longer count.
        for (Entry& e : entries_)
            e.claims.erase(std::remove(e.claims.begin(), e.claims.end(), id), e.claims.end());
    }
    // entries_ is not resized while depth_ > 0, so indices stay valid.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].removed) continue;
        RefPtr<Layer> hold(entries_[i].handler);  // the handler may drop itself
        if (phase == TouchPhase::Began) {
            if (window && !hold->isInside(window)) continue;  // beneath the window
            if (!hold->onTouchBegan(touch)) continue;
            // A handler that went away while claiming keeps no claim.
            if (!entries_[i].removed) entries_[i].claims.push_back(id);
            if (entries_[i].swallows) break;
            continue;
        }
        auto& claims = entries_[i].claims;
        auto c = std::find(claims.begin(), claims.end(), id);
        if (c == claims.end()) continue;
        if (phase != TouchPhase::Moved) claims.erase(c);
        switch (phase) {
            case TouchPhase::Moved:
                hold->onTouchMoved(touch);
                break;
            case TouchPhase::Ended:
                hold->onTouchEnded(touch);
                break;
            case TouchPhase::Cancelled:
                hold->onTouchCancelled(touch);
                break;
            case TouchPhase::Began:
                break;
        }
    }
    if (--depth_ == 0) applyPending();
}

void TouchDispatcher::cancelAll(Touch& touch) {
    dispatch(TouchPhase::Cancelled, touch);
}

void TouchDispatcher::clear() {
    if (depth_ > 0) {
        for (Entry& e : entries_) removeHandler(e.handler);
        return;
    }
    entries_.clear();
    pending_.clear();
}

}  // namespace engine
