#include "engine/NotificationCenter.h"

#include "engine/Log.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace engine {

struct NotificationCenter::State {
    struct Observer {
        const void* owner;
        std::string name;
        std::function<void()> callback;
        bool removed = false;  // by a callback during a post; erased after it
    };
    std::vector<Observer> observers;
    std::vector<Observer> added;  // during a post; joins `observers` after it
    int posting = 0;              // depth of posts in progress (a callback may post)

    static void put(std::vector<Observer>& list, Observer observer) {
        for (Observer& o : list) {
            if (!o.removed && o.owner == observer.owner && o.name == observer.name) {
                o.callback = std::move(observer.callback);
                return;
            }
        }
        list.push_back(std::move(observer));
    }

    void settle() {
        observers.erase(std::remove_if(observers.begin(), observers.end(),
                                       [](const Observer& o) { return o.removed; }),
                        observers.end());
        std::vector<Observer> joining;
        joining.swap(added);
        for (Observer& o : joining) put(observers, std::move(o));
    }
};

NotificationCenter& NotificationCenter::getInstance() {
    // Never destroyed: owners held by other static objects may still remove
    // themselves while the program ends.
    static auto* center = new NotificationCenter();
    return *center;
}

NotificationCenter::NotificationCenter() : state_(new State()) {}

NotificationCenter::~NotificationCenter() {
    delete state_;
}

void NotificationCenter::addObserver(const void* owner, const std::string& name,
                                     std::function<void()> callback) {
    if (owner == nullptr || !callback) {
        log("notification observer for \"%s\" refused: %s", name.c_str(),
            owner == nullptr ? "no owner" : "no callback");
        return;
    }
    State::Observer observer{owner, name, std::move(callback)};
    State::put(state_->posting > 0 ? state_->added : state_->observers, std::move(observer));
}

void NotificationCenter::removeObserver(const void* owner) {
    auto ownedBy = [owner](const State::Observer& o) { return o.owner == owner; };
    std::vector<State::Observer>& added = state_->added;
    added.erase(std::remove_if(added.begin(), added.end(), ownedBy), added.end());
    std::vector<State::Observer>& observers = state_->observers;
    if (state_->posting > 0) {
        for (State::Observer& o : observers) {
            if (ownedBy(o)) o.removed = true;
        }
    } else {
        observers.erase(std::remove_if(observers.begin(), observers.end(), ownedBy),
                        observers.end());
    }
}

void NotificationCenter::postNotification(const std::string& name) {
    State& state = *state_;
    // The list keeps its size during a post (additions wait in `added`), so
    // the observers present at the start are visited by index.
    const std::size_t count = state.observers.size();
    ++state.posting;
    for (std::size_t i = 0; i < count; ++i) {
        State::Observer& o = state.observers[i];
        if (!o.removed && o.name == name) o.callback();
    }
    if (--state.posting == 0) state.settle();
}

}  // namespace engine
