#pragma once
// Named notifications inside the engine: an owner registers a callback under a
// name, and every post of that name calls the callbacks registered for it, in
// the order they were added. Everything runs on the game's one thread.
//
// A post hands out the observers that were registered when it began: an
// observer added by a callback hears the next post, not the running one. An
// owner removed by a callback is not called again, not even later in the same
// post, since it may already be gone; the list itself changes once the post
// has finished.

#include <functional>
#include <string>

namespace engine {

class NotificationCenter {
  public:
    static NotificationCenter& getInstance();

    // One callback per owner and name: adding the same pair again replaces its
    // callback. A null owner or an empty callback is refused with a log line.
    void addObserver(const void* owner, const std::string& name, std::function<void()> callback);
    // Forgets every callback of this owner.
    void removeObserver(const void* owner);
    void postNotification(const std::string& name);

    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

  private:
    NotificationCenter();
    ~NotificationCenter();
    struct State;
    State* state_;
};

}  // namespace engine
