#pragma once
// The Java VM of a phone build, kept for engine code that must call back into
// Java. It is held as an opaque pointer (a JavaVM*), so the engine itself needs
// no JNI headers; null until the native library's load hook registers it.

namespace engine {

void setJavaVM(void* vm);
void* getJavaVM();

}  // namespace engine
