#include "game/LevelShelf.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "common/LevelCatalog.h"
#include "common/PrefsKeys.h"
#include "game/GamePlayController.h"
#include "platform/Log.h"
#include "platform/Scene.h"

namespace haul {

namespace {

std::string numbered(const char* prefix, std::size_t index) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%02zu", prefix, index);
    return buf;
}

// A name no other child of `parent` has: `name`, else `name` and the index.
std::string freeName(const std::set<std::string>& taken, const std::string& name, std::size_t index) {
    if (!name.empty() && !taken.contains(name)) return name;
    // A second "Dock" at index 4 becomes "Dock-04"; an empty name there becomes "Level04".
    return numbered((name.empty() ? std::string("Level") : name + "-").c_str(), index);
}

}  // namespace

void LevelShelf::Awake() {
    using levels::LevelCatalog;
    // The refresh comes first because the loop below walks the catalog's own list by reference.
    LevelCatalog::refresh();
    const auto& all = LevelCatalog::all();

    // The indices start-up will activate: the easy mode's, then the challenge mode's.
    std::set<int> inPlay;
    if (keys::get(keys::EasyMode) == 1) inPlay.insert(keys::get(keys::EasyModeLevel));
    if (keys::get(keys::ChallangeMode) == 1) inPlay.insert(keys::get(keys::SelectedLevel));

    GamePlayController* c = controller.get();
    // The lists start empty, since the loop appends and an old entry would shift every index.
    if (c) {
        c->levelsList.clear();
        c->levelRewards.clear();
        c->nextCar.clear();
    }
    std::set<std::string> names;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const levels::LevelEntry& entry = all[i];
        GameObject* level = nullptr;
        if (inPlay.contains(int(i))) {
            std::string why = entry.problem;
            if (why.empty()) {
                try {
                    level = SceneManager::Instantiate(entry.includeName(), &gameObject(), false,
                                                      entry.added ? entry.folder : std::filesystem::path());
                } catch (const std::exception& e) { why = e.what(); }
            }
            // With both modes set two levels can fail; the first one's problem is kept.
            if (!level && problem.empty()) problem = why;
        }
        const std::string name = freeName(names, level ? level->name() : entry.name, i);
        if (!level) level = SceneManager::Instantiate(standInFile, &gameObject(), false);
        level->setName(name);
        names.insert(name);
        // Without a controller the level objects are still made, but no list or showcase is.
        if (!c) continue;
        c->levelsList.emplace_back(level);
        c->levelRewards.push_back(entry.reward);
        if (GameObject* parent = showcase.get(); parent && !showcaseFile.empty()) {
            try {
                GameObject* car = SceneManager::Instantiate(showcaseFile, parent, false);
                car->setName(numbered("Car", i));
                if (auto* text = car->GetComponent<Text>()) text->text = "NEXT VEHICLE\n" + entry.nextVehicle;
                c->nextCar.emplace_back(car);
            } catch (const std::exception& e) {
                Debug::LogError(e.what());
                // The null entry keeps the later showcases at their own level index.
                c->nextCar.emplace_back(nullptr);
            }
        }
    }
    if (!problem.empty()) {
        Debug::LogError("the level to play cannot be built: " + problem);
        if (Text* text = brokenText.get()) text->text = problem;
        if (GameObject* panel = brokenPanel.get()) panel->SetActive(true);
    }
}

void LevelShelf::registerType(TypeBuilder<LevelShelf>& t) {
    t.field("controller", &LevelShelf::controller)
        .field("showcase", &LevelShelf::showcase)
        .field("showcaseFile", &LevelShelf::showcaseFile)
        .field("standInFile", &LevelShelf::standInFile)
        .field("brokenPanel", &LevelShelf::brokenPanel)
        .field("brokenText", &LevelShelf::brokenText)
        .field("problem", &LevelShelf::problem);
}
HAUL_REGISTER_COMPONENT(LevelShelf)

}  // namespace haul
