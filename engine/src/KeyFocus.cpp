#include "engine/KeyFocus.h"

#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr std::size_t kMemory = 8;     // windows whose last focus is kept
constexpr float kRowTolerance = 40.f;  // centres this close in height share a row
constexpr float kRingGap = 6.f;        // between the target's box and the ring
constexpr float kRingOuter = 3.f;      // the dark edge, design units
constexpr float kRingInner = 5.f;      // the bright line inside it
constexpr Color4B kRingDark{0x1A, 0x1A, 0x2E, 255};
constexpr Color4B kRingBright{0xFF, 0xD8, 0x4D, 255};

// The node's content rectangle in world space (its corners' bounds).
Rect worldBox(const Node& node) {
    return node.getNodeToWorldTransform().apply(Rect(Point(), node.getContentSize()));
}

Point centre(const Node& node) {
    const Rect box = worldBox(node);
    return Point(box.getMidX(), box.getMidY());
}

bool hasKeyboardLayer(const Node& node) {
    if (!node.isVisible()) return false;
    if (auto* layer = dynamic_cast<const Layer*>(&node))
        if (layer->isRunning() && layer->isKeyboardEnabled()) return true;
    for (const RefPtr<Node>& child : node.getChildren()) {
        if (child->isWindow()) continue;
        if (hasKeyboardLayer(*child)) return true;
    }
    return false;
}

void collect(Node& node, const Node& region, std::vector<Node*>& out) {
    if (!node.isVisible()) return;
    if (&node != &region && node.isWindow()) return;  // beneath the topmost one
    const Rect box = worldBox(node);
    const bool sized = box.size.width > 0.f && box.size.height > 0.f;
    if (auto* item = dynamic_cast<MenuItem*>(&node)) {
        // A toggle's sub-items are its pictures, not targets of their own.
        const auto* menu = dynamic_cast<const Menu*>(item->getParent());
        if (sized && item->isEnabled() && menu != nullptr && menu->isEnabled() && menu->isRunning())
            out.push_back(item);
        return;
    }
    if (node.isFocusTarget() && sized) out.push_back(&node);
    for (const RefPtr<Node>& child : node.getChildren()) collect(*child, region, out);
}

// Reading order: rows from the top (centres within kRowTolerance of the
// row's first), each row from the left.
void sortReading(std::vector<Node*>& targets) {
    std::vector<std::pair<Point, Node*>> at;
    at.reserve(targets.size());
    for (Node* t : targets) at.emplace_back(centre(*t), t);
    std::stable_sort(at.begin(), at.end(),
                     [](const auto& a, const auto& b) { return a.first.y > b.first.y; });
    std::vector<std::pair<int, std::pair<Point, Node*>>> rows;
    rows.reserve(at.size());
    int row = -1;
    float rowTop = 0.f;
    for (const auto& a : at) {
        if (row < 0 || rowTop - a.first.y > kRowTolerance) {
            ++row;
            rowTop = a.first.y;
        }
        rows.emplace_back(row, a);
    }
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second.first.x < b.second.first.x;
    });
    targets.clear();
    for (const auto& r : rows) targets.push_back(r.second.second);
}

// The nearest target from `from` in the direction (dx, dy), the distance
// across the way weighing double; null when none lies that way.
Node* nearest(const Node* from, const std::vector<Node*>& targets, float dx, float dy) {
    const Point origin = centre(*from);
    Node* best = nullptr;
    float bestScore = 0.f;
    for (Node* t : targets) {
        if (t == from) continue;
        const Point d = centre(*t) - origin;
        const float along = d.x * dx + d.y * dy;
        const float across = std::fabs(d.x * dy - d.y * dx);
        // Within about 60 degrees of the way: a button a little higher on
        // the right is to the right, not above.
        if (along <= 1.f || 2.f * along < across) continue;
        const float score = along + 2.f * across;
        if (best == nullptr || score < bestScore) {
            best = t;
            bestScore = score;
        }
    }
    return best;
}

}  // namespace

Node* KeyFocus::region(Scene& scene, Node* topmostWindow) {
    Node* where = topmostWindow;
    if (where == nullptr) where = hasKeyboardLayer(scene) ? nullptr : &scene;
    if (where != lastRegion_) {
        // Another window came up or went: what was kept of the windows before
        // goes (a new window may lie where a closed one lay), the scene's stays.
        memory_.erase(std::remove_if(memory_.begin(), memory_.end(),
                                     [&](const auto& m) { return m.first != &scene; }),
                      memory_.end());
        lastRegion_ = where;
    }
    return where;
}

std::vector<Node*> KeyFocus::targets(Node* region) const {
    std::vector<Node*> out;
    if (region != nullptr) collect(*region, *region, out);
    sortReading(out);
    return out;
}

Node* KeyFocus::current(Node* region, const std::vector<Node*>& targets) {
    if (targets.empty()) return nullptr;
    for (const auto& [window, target] : memory_) {
        if (window != region) continue;
        for (Node* t : targets)
            if (t == target) return t;
    }
    for (Node* t : targets)
        if (t->isFocusStart()) return t;
    return targets.front();
}

void KeyFocus::remember(const Node* region, const Node* target) {
    memory_.erase(std::remove_if(memory_.begin(), memory_.end(),
                                 [&](const auto& m) { return m.first == region; }),
                  memory_.end());
    memory_.insert(memory_.begin(), {region, target});
    if (memory_.size() > kMemory) memory_.resize(kMemory);
}

void KeyFocus::press(Node* target) {
    const Point at = centre(*target);
    Director& director = Director::getInstance();
    director.handleTouch(TouchPhase::Began, at, kFinger);
    director.handleTouch(TouchPhase::Ended, at, kFinger);
}

Node* KeyFocus::focused(Scene& scene, Node* topmostWindow) {
    Node* where = region(scene, topmostWindow);
    return current(where, targets(where));
}

bool KeyFocus::handleKey(Scene& scene, Node* topmostWindow, KeyCode key) {
    Node* where = region(scene, topmostWindow);
    if (where == nullptr) return false;
    const std::vector<Node*> all = targets(where);
    for (Node* t : all) {
        if (!t->hasFocusKey(key)) continue;
        press(t);
        return true;
    }
    Node* at = current(where, all);
    if (at == nullptr) return false;
    Node* next = at;
    switch (key) {
        case KeyCode::Enter:
        case KeyCode::Space:
            shown_ = true;
            remember(where, at);
            press(at);
            return true;
        case KeyCode::Left:
            next = nearest(at, all, -1.f, 0.f);
            break;
        case KeyCode::Right:
            next = nearest(at, all, 1.f, 0.f);
            break;
        case KeyCode::Up:
            next = nearest(at, all, 0.f, 1.f);
            break;
        case KeyCode::Down:
            next = nearest(at, all, 0.f, -1.f);
            break;
        case KeyCode::Tab:
        case KeyCode::BackTab: {
            const auto i = std::size_t(std::find(all.begin(), all.end(), at) - all.begin());
            const std::size_t n = all.size();
            next = all[key == KeyCode::Tab ? (i + 1) % n : (i + n - 1) % n];
            break;
        }
        default:
            return false;
    }
    // The first key only shows where the ring is.
    if (shown_ && next != nullptr) at = next;
    shown_ = true;
    remember(where, at);
    return true;
}

void KeyFocus::draw(Renderer& renderer, Scene& scene, Node* topmostWindow) {
    Node* where = region(scene, topmostWindow);  // notes a window that came or went
    if (!shown_ || where == nullptr) return;
    Node* target = current(where, targets(where));
    if (target == nullptr) return;
    const Rect box = worldBox(*target);
    auto frame = [&](float gap, float width, Color4B colour) {
        const float x0 = box.getMinX() - gap - width, x1 = box.getMaxX() + gap;
        const float y0 = box.getMinY() - gap - width, y1 = box.getMaxY() + gap;
        const float w = x1 + width - x0, h = y1 + width - y0;
        renderer.fillRect(Rect(x0, y0, w, width), colour);
        renderer.fillRect(Rect(x0, y1, w, width), colour);
        renderer.fillRect(Rect(x0, y0 + width, width, h - 2 * width), colour);
        renderer.fillRect(Rect(x1, y0 + width, width, h - 2 * width), colour);
    };
    frame(kRingGap, kRingOuter, kRingDark);
    frame(kRingGap + kRingOuter, kRingInner, kRingBright);
    frame(kRingGap + kRingOuter + kRingInner, 2.f, kRingDark);
}

void KeyFocus::forgetScene() {
    memory_.clear();
    lastRegion_ = nullptr;
}

void KeyFocus::reset() {
    shown_ = false;
    forgetScene();
}

}  // namespace engine
