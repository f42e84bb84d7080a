#include "engine/Application.h"

#include <cassert>

namespace engine {

namespace {
Application* g_instance = nullptr;
}

Application::Application() {
    assert(g_instance == nullptr && "one Application at a time");
    g_instance = this;
}

Application::~Application() {
    if (g_instance == this) g_instance = nullptr;
}

Application* Application::getInstance() {
    return g_instance;
}

}  // namespace engine
