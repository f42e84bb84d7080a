/*
 * Holds one untyped pointer, null until setJavaVM() stores one.
 */
#include "engine/JavaBridge.h"

namespace engine {
namespace {

void* javaVM = nullptr;

}  // namespace

void setJavaVM(void* vm) {
    javaVM = vm;
}

void* getJavaVM() {
    return javaVM;
}

}  // namespace engine
