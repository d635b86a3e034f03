// The committed sprites are the output of our generator (tools/spritegen): every sprite of the
// art has its PNG in assets/sprites and it matches what the art draws now, and no other PNG
// lies there. Run tools/spritegen/run after changing the art.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "SpriteArt.h"
#include "runtime/render/SpriteLibrary.h"

using namespace haul;

namespace {
const std::filesystem::path kSprites = std::filesystem::path(HAUL_SOURCE_DIR) / "assets" / "sprites";
}

TEST(SpriteArt, CommittedSpritesAreTheGeneratorsOutput) {
    for (const std::string& name : SpriteArt::names()) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(SpriteLibrary::isValidName(name));
        auto file = SpriteLibrary::fileOf(std::filesystem::path(HAUL_SOURCE_DIR) / "assets", name);
        ASSERT_TRUE(std::filesystem::exists(file)) << "run tools/spritegen/run";
        Canvas committed = Canvas::readPng(file), drawn = SpriteArt::draw(name);
        ASSERT_EQ(committed.width(), drawn.width());
        ASSERT_EQ(committed.height(), drawn.height());
        int off = 0;
        for (std::size_t i = 0; i < drawn.rgba().size(); ++i)
            off += std::abs(int(drawn.rgba()[i]) - int(committed.rgba()[i])) > 2;
        EXPECT_LT(off, int(drawn.rgba().size() / 1000)) << "the committed PNG is out of date: run tools/spritegen/run";
    }
    std::set<std::string> art(SpriteArt::names().begin(), SpriteArt::names().end());
    for (auto& e : std::filesystem::directory_iterator(kSprites))
        if (e.path().extension() == ".png")
            EXPECT_TRUE(art.contains(e.path().stem().string())) << e.path() << " has no art";
}

TEST(SpriteArt, AnUnknownNameIsRefused) { EXPECT_THROW(SpriteArt::draw("nope"), std::invalid_argument); }

TEST(SpriteLibrary, NamesArePlainWordsSoSceneDataCannotReachOtherFiles) {
    SpriteLibrary sprites(std::filesystem::path(HAUL_SOURCE_DIR) / "assets");
    EXPECT_NE(sprites.find("coin"), nullptr);
    for (const char* bad : {"../sprites/coin", "/etc/passwd", "coin.png", "a b", ""}) {
        EXPECT_FALSE(SpriteLibrary::isValidName(bad)) << bad;
        EXPECT_EQ(sprites.find(bad), nullptr) << bad;
    }
    EXPECT_TRUE(sprites.missing().contains("../sprites/coin"));
}
