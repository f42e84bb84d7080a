// The native library's entry points, called by the phone's Java side: the load
// hook, and the renderer's surface creation with the surface size.

#include "NativeApp.h"
#include <jni.h>

#include "engine/JavaBridge.h"

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    engine::setJavaVM(vm);
    return JNI_VERSION_1_4;
}

// org.sortfall.SortfallRenderer: private static native void nativeInit(int w, int h)
JNIEXPORT void JNICALL Java_org_sortfall_SortfallRenderer_nativeInit(JNIEnv* /*env*/,
                                                                     jclass /*renderer*/, jint w,
                                                                     jint h) {
    nativeapp::surfaceCreated(static_cast<int>(w), static_cast<int>(h));
}

}  // extern "C"
