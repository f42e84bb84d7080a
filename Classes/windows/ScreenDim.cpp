/*
 * Makes a translucent solid sprite the size of the visible area.
 */
#include "windows/ScreenDim.h"

#include "display/VisibleRect.h"

#include "engine/Director.h"
#include "engine/Texture.h"

#include <cmath>

engine::RefPtr<engine::Sprite> ScreenDim::create() {
    const engine::Size visible = engine::Director::getInstance().getVisibleSize();
    // Sizes round up because texture dimensions are whole: 853.3 becomes 854, where truncating
    // would leave a strip uncovered.
    engine::RefPtr<engine::Texture> fill = engine::Texture::createSolid(
        static_cast<int>(std::ceil(visible.width)), static_cast<int>(std::ceil(visible.height)),
        engine::Color4B{26, 26, 46, 153});
    if (!fill) return nullptr;
    engine::RefPtr<engine::Sprite> dim = engine::Sprite::createWithTexture(fill);
    if (dim) dim->setPosition(VisibleRect::center());
    return dim;
}
