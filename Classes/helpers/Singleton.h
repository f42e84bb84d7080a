#pragma once
// One registered instance per manager class. A manager derives from
// Singleton<Manager>; constructing it registers it, destroying it clears the
// registration. Whoever creates a manager owns it; everyone else reaches it
// through getSingleton or getSingletonPtr, which both answer a pointer that is
// null when no instance is registered (before creation, after destruction), so
// every caller tests it:
//
//     if (Player* player = Player::getSingletonPtr()) player->saveData();
//
// Neither accessor asserts and nothing depends on NDEBUG here: a debug and a
// release build take the same path and a missing manager never stops the
// program. Not thread-safe: everything runs on the game's one thread.

#include "engine/Log.h"

// A manager may ask for a log line when its accessors find no instance.
template <typename T>
struct SingletonTraits {
    static constexpr bool kLogWhenMissing = false;
};

template <typename T>
class Singleton {
  public:
    // The manager is still being built here, so a polymorphic manager (the
    // shop page, a Layer) does not carry its own type yet; the cast only moves
    // the pointer to the manager's start, which is known at compile time.
    __attribute__((no_sanitize("vptr"))) Singleton() {
        T* self = static_cast<T*>(this);
        if (self == nullptr) {
            engine::log("ms_Singleton is NULL");
        }
        ms_Singleton = self;
    }
    // Clears the registration only when it is this object's, so that a stray
    // second instance going away does not orphan the registered one.
    ~Singleton() {
        if (ms_Singleton == static_cast<T*>(this)) ms_Singleton = nullptr;
    }
    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

    static T* getSingleton() { return getSingletonPtr(); }
    static T* getSingletonPtr() {
        if (SingletonTraits<T>::kLogWhenMissing && ms_Singleton == nullptr) {
            engine::log("ms_Singleton is NULL");
        }
        return ms_Singleton;
    }

  protected:
    static inline T* ms_Singleton = nullptr;
};
