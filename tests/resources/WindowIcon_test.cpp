// The window's icon: built into the resources where the runner looks for it.

#include "engine/Runner.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <string>

namespace {

TEST(WindowIconTest, TheDefaultIconIsASquarePictureInTheResources) {
    const std::string path = std::string(SORTFALL_TEST_RESOURCES) + "/" + engine::RunOptions().icon;
    SDL_Surface* icon = IMG_Load(path.c_str());
    ASSERT_NE(icon, nullptr) << path << ": " << IMG_GetError();
    EXPECT_EQ(icon->w, icon->h);
    EXPECT_GE(icon->w, 64);
    SDL_FreeSurface(icon);
}

}  // namespace
