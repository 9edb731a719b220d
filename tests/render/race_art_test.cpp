// The race scene's pictures in data/art: every name its controllers give the position badges,
// the loading panel, a lost race's header and the more-games banners has a PNG there that
// reads, with the proportions of the place it is drawn in, no smaller than that place on the
// reference screen, and with its corners transparent (the pictures have rounded corners) over
// an opaque middle. The names come from the built scene, so renaming a picture in the scene
// without drawing it fails here.

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/game_object.h"
#include "engine/widgets.h"
#include "race/gameplay_manager.h"
#include "race/player_pos_gui.h"
#include "support/race_game.h"

namespace {

using vortelo::gameplayManager;

// A picture name and the object it is drawn on.
struct Use {
  std::string name;   // file name without .png
  std::string where;  // what shows it, for the failure message
  engine::Rect rect;  // that object's place on the reference canvas
};

// The alpha of every pixel of a PNG, rows from the top; empty when it does not read.
struct Alpha {
  int width = 0, height = 0;
  std::vector<uint8_t> values;
  uint8_t at(int x, int y) const { return values[static_cast<size_t>(y) * width + x]; }
};

Alpha read_alpha(const std::filesystem::path& path, std::string& error) {
  Alpha alpha;
  SDL_Surface* loaded = IMG_Load(path.string().c_str());
  if (loaded == nullptr) {
    error = IMG_GetError();
    return alpha;
  }
  if (!SDL_ISPIXELFORMAT_ALPHA(loaded->format->format)) error = "the picture has no alpha channel";
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (rgba == nullptr) {
    error = SDL_GetError();
    return alpha;
  }
  alpha.width = rgba->w;
  alpha.height = rgba->h;
  alpha.values.resize(static_cast<size_t>(rgba->w) * rgba->h);
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y) {
    const auto* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
    for (int x = 0; x < rgba->w; ++x) alpha.values[static_cast<size_t>(y) * rgba->w + x] = row[x * 4 + 3];
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return alpha;
}

// Every picture the race scene names for these places, with where it is drawn.
std::vector<Use> race_pictures() {
  test::RaceGame game(2, 0);
  game.frames(1);  // the trackers and the race controller find each other on the first frame
  std::vector<Use> uses;
  const gameplayManager* race = gameplayManager::instance.get();
  if (race == nullptr) {
    ADD_FAILURE() << "the race scene has no race controller";
    return uses;
  }
  auto add = [&](const std::string& name, const engine::Handle<engine::GameObject>& object, const char* where) {
    if (const engine::GameObject* shown = object.get()) {
      uses.push_back({name, where, engine::canvas_rect(*shown)});
    } else {
      ADD_FAILURE() << "the race controller has no " << where << " for " << name;
    }
  };
  for (const std::string& name : race->positions_img) add(name, race->pos_img, "result panel position picture");
  add(race->position_final_completePanel_img, race->position_final_completePanel, "result panel header");
  for (const std::string& name : race->loadingSprites) add(name, race->loadingImage, "loading picture");
  // The loading picture the layout starts with, before the controller picks one.
  if (const engine::GameObject* loading = race->loadingImage.get()) {
    if (const auto* image = loading->get_component<engine::Image>())
      add(image->sprite, race->loadingImage, "loading picture");
  }
  for (const std::string& name : race->moreGamesBanners) add(name, race->moreGames, "more-games banner");
  if (const vortelo::player_pos_gui* tracker = race->positionObject.get()) {
    for (const std::string& name : tracker->PosTextures) add(name, race->playerPos, "HUD position badge");
  } else {
    ADD_FAILURE() << "the race controller has not found the player's tracker";
  }
  return uses;
}

TEST(RaceArt, EveryPositionLoadingHeaderAndBannerPictureIsInDataArtAndFitsItsPlace) {
  const std::vector<Use> uses = race_pictures();
  ASSERT_FALSE(uses.empty());
  const std::filesystem::path folder = std::filesystem::path(VORTELO_ASSET_DIR) / "art";
  for (const Use& use : uses) {
    SCOPED_TRACE(use.name + " (" + use.where + ")");
    ASSERT_FALSE(use.name.empty()) << "the scene names no picture here";
    const std::filesystem::path path = folder / (use.name + ".png");
    ASSERT_TRUE(std::filesystem::is_regular_file(path)) << path << " is missing";
    std::string error;
    const Alpha picture = read_alpha(path, error);
    ASSERT_GT(picture.width, 0) << error;
    EXPECT_EQ(error, "");

    const float drawn = use.rect.width / use.rect.height;
    const float own = static_cast<float>(picture.width) / static_cast<float>(picture.height);
    EXPECT_LT(std::fabs(std::log(own / drawn)), 0.06f)
        << picture.width << "x" << picture.height << " is drawn into " << use.rect.width << "x" << use.rect.height;
    EXPECT_GE(picture.width, use.rect.width) << "smaller than its place: it would be drawn blurred";

    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{picture.width - 1, 0}, std::pair{0, picture.height - 1},
                               std::pair{picture.width - 1, picture.height - 1}}) {
      EXPECT_EQ(picture.at(x, y), 0) << "corner " << x << "," << y << " is not transparent";
    }
    EXPECT_EQ(picture.at(picture.width / 2, picture.height / 2), 255) << "the middle is not opaque";
  }
}

}  // namespace
