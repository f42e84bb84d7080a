// Test-only natives of org.sortfall.NativeProbe, built into the test copy of
// the entry points' library: they point the game at a temporary data folder,
// read back what the entry points made, and count texture uploads.
//
// Uploads are counted at the link: the test library is linked with
// --wrap for SDL's two texture constructors, so every upload the engine makes
// passes through the counters below on its way to SDL.

#include "NativeApp.h"
#include "profile/Player.h"
#include "shell/AppDelegate.h"
#include "tables/LoadWordModleXML.h"
#include "tables/PropsInfo.h"
#include "tables/XmlManager.h"
#include <jni.h>

#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Headless.h"
#include "engine/JavaBridge.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/Sprite.h"
#include "engine/UserDefault.h"

#include <SDL.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace {

int uploads = 0;
std::vector<std::string> logLines;
std::map<std::string, int> posts;

std::string text(JNIEnv* env, jstring s) {
    if (s == nullptr) return {};
    const char* chars = env->GetStringUTFChars(s, nullptr);
    std::string out = chars ? chars : "";
    if (chars) env->ReleaseStringUTFChars(s, chars);
    return out;
}

jlong address(const void* p) {
    return static_cast<jlong>(reinterpret_cast<std::uintptr_t>(p));
}

}  // namespace

extern "C" {

// The names the linker's --wrap gives the real and the wrapped functions.
// NOLINTBEGIN(bugprone-reserved-identifier)
SDL_Texture* __real_SDL_CreateTexture(SDL_Renderer* renderer, Uint32 format, int access, int w,
                                      int h);
SDL_Texture* __real_SDL_CreateTextureFromSurface(SDL_Renderer* renderer, SDL_Surface* surface);

SDL_Texture* __wrap_SDL_CreateTexture(SDL_Renderer* renderer, Uint32 format, int access, int w,
                                      int h) {
    ++uploads;
    return __real_SDL_CreateTexture(renderer, format, access, w, h);
}

SDL_Texture* __wrap_SDL_CreateTextureFromSurface(SDL_Renderer* renderer, SDL_Surface* surface) {
    ++uploads;
    return __real_SDL_CreateTextureFromSurface(renderer, surface);
}
// NOLINTEND(bugprone-reserved-identifier)

// The writable folder for settings and saves, before the first surface; also
// starts collecting the log.
JNIEXPORT void JNICALL Java_org_sortfall_NativeProbe_useDataDir(JNIEnv* env, jclass, jstring dir) {
    engine::setLogSink([](const std::string& line) { logLines.push_back(line); });
    engine::FileUtils::getInstance().setWritablePath(text(env, dir));
    engine::UserDefault::getInstance().reset();
}

// Lines logged since useDataDir that contain `part`.
JNIEXPORT jint JNICALL Java_org_sortfall_NativeProbe_logged(JNIEnv* env, jclass, jstring part) {
    const std::string wanted = text(env, part);
    jint n = 0;
    for (const std::string& line : logLines) {
        if (line.find(wanted) != std::string::npos) ++n;
    }
    return n;
}

// True when the load hook registered this very VM with the engine.
JNIEXPORT jboolean JNICALL Java_org_sortfall_NativeProbe_javaVMRegistered(JNIEnv* env, jclass) {
    JavaVM* vm = nullptr;
    if (env->GetJavaVM(&vm) != JNI_OK) return JNI_FALSE;
    return vm != nullptr && engine::getJavaVM() == vm ? JNI_TRUE : JNI_FALSE;
}

// Addresses of the application object, its managers and the running scene,
// in that order; 0 for what does not exist.
JNIEXPORT jlongArray JNICALL Java_org_sortfall_NativeProbe_managers(JNIEnv* env, jclass) {
    const jlong values[] = {
        address(engine::Application::getInstance()),
        address(XmlManager::getSingletonPtr()),
        address(PropsInfo::getSingletonPtr()),
        address(LoadWordModleXML::getSingletonPtr()),
        address(Player::getSingletonPtr()),
        address(engine::Director::getInstance().getRunningScene()),
    };
    const jsize n = sizeof values / sizeof values[0];
    jlongArray out = env->NewLongArray(n);
    if (out) env->SetLongArrayRegion(out, 0, n, values);
    return out;
}

JNIEXPORT jint JNICALL Java_org_sortfall_NativeProbe_setting(JNIEnv* env, jclass, jstring key) {
    return engine::UserDefault::getInstance().getIntegerForKey(text(env, key), 0);
}

JNIEXPORT jintArray JNICALL Java_org_sortfall_NativeProbe_frameSize(JNIEnv* env, jclass) {
    const engine::Size size = engine::Director::getInstance().getFrameSize();
    const jint values[] = {static_cast<jint>(size.width), static_cast<jint>(size.height)};
    jintArray out = env->NewIntArray(2);
    if (out) env->SetIntArrayRegion(out, 0, 2, values);
    return out;
}

// Counts the posts of `name` from now on.
JNIEXPORT void JNICALL Java_org_sortfall_NativeProbe_watch(JNIEnv* env, jclass, jstring name) {
    const std::string key = text(env, name);
    posts[key] = 0;
    engine::NotificationCenter::getInstance().addObserver(&posts, key, [key] { ++posts[key]; });
}

JNIEXPORT jint JNICALL Java_org_sortfall_NativeProbe_posts(JNIEnv* env, jclass, jstring name) {
    auto it = posts.find(text(env, name));
    return it == posts.end() ? -1 : it->second;
}

JNIEXPORT void JNICALL Java_org_sortfall_NativeProbe_frames(JNIEnv*, jclass, jint n) {
    if (engine::Headless* surface = nativeapp::surface()) surface->frames(n);
}

// Adds a picture of the built resources to the running scene.
JNIEXPORT jboolean JNICALL Java_org_sortfall_NativeProbe_showPicture(JNIEnv* env, jclass,
                                                                     jstring file) {
    engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    engine::RefPtr<engine::Sprite> sprite = engine::Sprite::create(text(env, file));
    if (!scene || !sprite) return JNI_FALSE;
    sprite->setPosition(engine::Point(320, 568));
    scene->addChild(sprite, 1000);
    return JNI_TRUE;
}

// Draws one frame; the number of textures uploaded while drawing it.
JNIEXPORT jint JNICALL Java_org_sortfall_NativeProbe_drawFrame(JNIEnv*, jclass) {
    engine::Headless* surface = nativeapp::surface();
    if (!surface) return -1;
    const int before = uploads;
    surface->render();
    return uploads - before;
}

// A sum over a grid of the drawn pixels (without drawing anew).
JNIEXPORT jlong JNICALL Java_org_sortfall_NativeProbe_frameChecksum(JNIEnv*, jclass) {
    engine::Headless* surface = nativeapp::surface();
    if (!surface) return -1;
    std::uint64_t sum = 0;  // wraps around, which unsigned arithmetic may
    for (int y = 0; y < surface->pixelsHigh(); y += 7) {
        for (int x = 0; x < surface->pixelsWide(); x += 7) {
            const engine::Color4B c = surface->pixel(x, y);
            sum = sum * 31 + (std::uint64_t(c.r) << 16 | std::uint64_t(c.g) << 8 | c.b);
        }
    }
    return static_cast<jlong>(sum);
}

JNIEXPORT void JNICALL Java_org_sortfall_NativeProbe_shutdown(JNIEnv*, jclass) {
    engine::NotificationCenter::getInstance().removeObserver(&posts);
    nativeapp::shutdown();
    engine::setLogSink({});
}

}  // extern "C"
