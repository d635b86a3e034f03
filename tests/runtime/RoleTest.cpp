// Roles: their names, however they are set, are counted, so that a reader of the roles can
// keep what it read while the count and the live version stand.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/Registry.h"
#include "platform/View.h"
#include "runtime/core/Engine.h"

using namespace haul;

TEST(Roles, EveryNameSetIsCountedWhetherByAFileTheFieldOrCode) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("haul-roles-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(dir / "scenes");
    std::ofstream(dir / "scenes" / "S.json")
        << R"({ "objects": [ { "name": "Turn", "components": [ { "type": "Role", "role": "waypoint" } ] } ] })";
    {
        Engine engine(EngineConfig{dir, dir, {}});
        const std::uint64_t before = Role::renames();
        engine.loadSceneNow("S");
        auto* role = engine.findByPath("Turn")->GetComponent<Role>();
        ASSERT_NE(role, nullptr);
        EXPECT_EQ(role->role(), kWaypointRole) << "as the file has it";
        EXPECT_GT(Role::renames(), before) << "set from the file";

        // The field the inspector, the runner and saved scenes use reads and sets the name.
        const FieldInfo* field = Registry::instance().find("Role")->field("role");
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->get(*role), Json("waypoint"));
        const std::uint64_t live = liveVersion(), loaded = Role::renames();
        field->set(*role, Json("target"), detail::NoRefs{});
        EXPECT_EQ(role->role(), kTargetRole);
        EXPECT_EQ(Role::renames(), loaded + 1) << "set through the field";

        role->setRole("scenery");
        EXPECT_EQ(field->get(*role), Json("scenery"));
        EXPECT_EQ(Role::renames(), loaded + 2) << "set by code";
        EXPECT_EQ(liveVersion(), live) << "a rename is not a change of what is live: only the count tells it";
    }
    std::filesystem::remove_all(dir);
}
