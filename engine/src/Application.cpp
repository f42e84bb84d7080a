/*
 * Keeps a pointer to the most recently constructed Application while it lives.
 */
#include "engine/Application.h"

#include "engine/Misuse.h"

namespace engine {

namespace {
Application* g_instance = nullptr;
}

Application::Application() {
    if (g_instance != nullptr) reportMisuse("one Application at a time");
    g_instance = this;
}

Application::~Application() {
    // An older instance going away leaves a newer one registered.
    if (g_instance == this) g_instance = nullptr;
}

Application* Application::getInstance() {
    return g_instance;
}

}  // namespace engine
