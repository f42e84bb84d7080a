/*
 * Reloads the cached textures first, then posts the foreground event, so observers run after the
 * reload.
 */
#include "engine/RenderResources.h"

#include "engine/NotificationCenter.h"
#include "engine/Texture.h"

namespace engine {

void rebuildRenderResources() {
    TextureCache::getInstance().reloadAll();
    NotificationCenter::getInstance().postNotification(kEventComeToForeground);
}

}  // namespace engine
