#pragma once
// Intrusive reference counting for engine objects. An object starts with a
// count of 0; the first RefPtr that takes it raises it to 1, and the object is
// deleted when the last RefPtr lets go. Parents hold children through RefPtr;
// actions and timers never hold their target. A WeakRef watches an object
// without holding it and reads null once the object is gone, so a callback
// that may run after its node went can find out.

#include <cassert>
#include <cstddef>
#include <memory>
#include <utility>

namespace engine {

template <typename T>
class WeakRef;

class Ref {
  public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    void retain() { ++refCount_; }
    void release() {
        assert(refCount_ > 0);
        if (--refCount_ == 0) {
            forgetWatchers();  // before any destructor runs: watchers read null at once
            delete this;
        }
    }
    int referenceCount() const { return refCount_; }

  protected:
    Ref() = default;
    virtual ~Ref() { forgetWatchers(); }

  private:
    template <typename T>
    friend class WeakRef;
    // Shared with every WeakRef of this object; made on the first one.
    struct Watch {
        Ref* object = nullptr;
    };
    const std::shared_ptr<Watch>& watch() const {
        if (!watch_) watch_ = std::make_shared<Watch>(Watch{const_cast<Ref*>(this)});
        return watch_;
    }
    void forgetWatchers() {
        if (watch_) watch_->object = nullptr;
    }

    int refCount_ = 0;
    mutable std::shared_ptr<Watch> watch_;
};

template <typename T>
class RefPtr {
  public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* p) : p_(p) {
        if (p_) p_->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <typename U>
    RefPtr(const RefPtr<U>& o) : RefPtr(static_cast<T*>(o.get())) {}
    ~RefPtr() { reset(); }
    RefPtr& operator=(RefPtr o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }
    void reset() {
        if (T* p = std::exchange(p_, nullptr)) p->release();
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const RefPtr& o) const { return p_ == o.p_; }
    bool operator!=(const RefPtr& o) const { return p_ != o.p_; }
    bool operator==(std::nullptr_t) const { return p_ == nullptr; }
    bool operator!=(std::nullptr_t) const { return p_ != nullptr; }

  private:
    T* p_ = nullptr;
};

// Watches a T without holding it: get() is the object while it lives and null
// after. Single-threaded, like the rest of the engine.
//
//     node->schedule("t", [self = WeakRef<Sprite>(sprite)](float) {
//         if (Sprite* s = self.get()) s->setVisible(false);
//     });
template <typename T>
class WeakRef {
  public:
    WeakRef() = default;
    WeakRef(std::nullptr_t) {}
    WeakRef(T* p) {
        if (p) watch_ = static_cast<const Ref*>(p)->watch();
    }
    WeakRef(const RefPtr<T>& p) : WeakRef(p.get()) {}
    T* get() const {
        Ref* object = watch_ ? watch_->object : nullptr;
        return object ? static_cast<T*>(object) : nullptr;
    }
    // Holds the object for a while (null when gone), for code that may drop it.
    RefPtr<T> lock() const { return RefPtr<T>(get()); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { watch_.reset(); }

  private:
    std::shared_ptr<Ref::Watch> watch_;
};

// Builds a T and hands it over counted; T's init() decides success.
// Usage inside a class: static RefPtr<Foo> create(args) { return makeRef<Foo>(args...); }
template <typename T, typename... Args>
RefPtr<T> makeRef(Args&&... args) {
    RefPtr<T> p(new T());
    if (!p->init(std::forward<Args>(args)...)) return nullptr;
    return p;
}

}  // namespace engine
