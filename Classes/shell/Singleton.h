#pragma once
// One registered instance per manager class. A manager derives from
// Singleton<Manager>; constructing it registers it, destroying it clears the
// registration. Whoever creates a manager owns it; everyone else reaches it
// through getSingleton (it must exist) or getSingletonPtr (null when it does
// not). Not thread-safe: everything runs on the game's one thread.

#include "engine/Log.h"

#include <cassert>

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
        assert(ms_Singleton == nullptr);
        ms_Singleton = self;
    }
    ~Singleton() { ms_Singleton = nullptr; }
    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

    static T& getSingleton() {
        noteMissing();
        assert(ms_Singleton != nullptr);
        return *ms_Singleton;
    }
    static T* getSingletonPtr() {
        noteMissing();
        return ms_Singleton;
    }

  protected:
    static inline T* ms_Singleton = nullptr;

  private:
    static void noteMissing() {
        if (SingletonTraits<T>::kLogWhenMissing && ms_Singleton == nullptr) {
            engine::log("ms_Singleton is NULL");
        }
    }
};
