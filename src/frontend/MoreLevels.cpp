/*
 * Builds pages of buttons for the catalog levels from index 20 on. Start refreshes the catalog and
 * decides whether the opening button shows; opening or turning a page changes pageIndex and lets
 * showPage rebuild everything from it. Each button made there is bound back to chooseLevel with
 * its level index, which stores the choice and loads the gameplay scene. The mode string selects
 * the unlock counter, the level key and the scene.
 */
#include "frontend/MoreLevels.h"

#include "common/LevelCatalog.h"
#include "common/PrefsKeys.h"
#include "common/QTZApplication.h"
#include "platform/Log.h"
#include "platform/Registry.h"
#include "platform/Scene.h"

namespace haul {

namespace {

// Any mode other than exactly "easy" is treated as challenge mode.
bool easyMode(const std::string& mode) { return mode == "easy"; }

// Where the page's buttons stand: five columns of four rows, as the twenty buttons.
Rect placeOf(int slot) { return Rect{90.0f + 225.0f * float(slot % 5), 150.0f + 90.0f * float(slot / 5), 200, 70}; }

}  // namespace

int MoreLevels::pages() const {
    // Rounds up, so a part-filled page counts: 45 levels leave 25 further ones, and (25 + 19) / 20
    // gives 2 pages. With 20 levels or fewer there are none.
    const int further = int(levels::LevelCatalog::count()) - kFirstLevel;
    return further <= 0 ? 0 : (further + kPerPage - 1) / kPerPage;
}

void MoreLevels::Start() {
    soundController_ = FindObjectOfType<SoundController>();
    // The catalog is refreshed before it is counted below, so that the button is decided on the
    // current levels.
    levels::LevelCatalog::refresh();
    // Level 20 alone (the shipped game) keeps the screen as it was: the next-level choice after
    // level 19 reaches it. A level beyond it (one a player added) brings the page.
    if (GameObject* more = moreButton.get()) more->SetActive(int(levels::LevelCatalog::count()) > kFirstLevel + 1);
}

void MoreLevels::click() {
    if (auto* sc = soundController_.get()) sc->ButtonClickPlay();
}

void MoreLevels::openPage() {
    click();
    pageIndex = 0;
    showPage();
}

void MoreLevels::closePage() {
    click();
    page->SetActive(false);
}

void MoreLevels::nextPage() {
    click();
    // On the last page the index stays put and the same page is simply built again.
    if (pageIndex + 1 < pages()) ++pageIndex;
    showPage();
}

void MoreLevels::previousPage() {
    click();
    if (pageIndex > 0) --pageIndex;
    showPage();
}

void MoreLevels::showPage() {
    for (auto& b : buttons)
        if (Button* button = b.get()) {
            button->gameObject().setName(button->gameObject().name() + "-gone");  // its path is the new one's
            Destroy(&button->gameObject());
        }
    // The old references go before new ones are added, so the list holds just the buttons of the
    // page shown.
    buttons.clear();
    const auto& all = levels::LevelCatalog::all();
    const int total = int(all.size());
    const int open = keys::get(easyMode(mode) ? keys::unLockEasyModeLevels : keys::unLockLevels);
    const int first = kFirstLevel + pageIndex * kPerPage;
    // The last index is inclusive and cut at the catalog's end. With 45 levels, page index 1 runs
    // from 40 to 44 and the text reads "Levels 41 to 45 of 45".
    const int last = std::min(total, first + kPerPage) - 1;
    for (int index = first; index <= last; ++index) {
        const levels::LevelEntry& level = all[std::size_t(index)];
        GameObject* object = SceneManager::Instantiate(buttonFile, grid.get(), true);
        object->setName("Level" + std::to_string(index + 1));
        // The place counts from the start of the page, so index 40 on the second page takes slot 0
        // again.
        if (auto* rect = object->GetComponent<RectTransform>()) rect->rect = placeOf(index - first);
        if (auto* text = object->GetComponent<Text>())
            text->text = "Level " + std::to_string(index + 1) + (level.added ? "\n" + level.name : std::string());
        Button* button = object->GetComponent<Button>();
        if (!button) throw NullReferenceError(buttonFile + ": the level button has no Button");
        // The press is bound by component and operation name, so renaming chooseLevel in
        // registerType means changing it here too. The argument is the index from 0, while the
        // label shows index + 1.
        button->onClick = Binding{Ref<GameObject>(&gameObject()), "MoreLevels", "chooseLevel", OpArg(index), {}};
        button->interactable = level.added || index <= open;
        buttons.emplace_back(button);
    }
    if (Text* text = pageText.get())
        text->text =
            "Levels " + std::to_string(first + 1) + " to " + std::to_string(last + 1) + " of " + std::to_string(total);
    if (GameObject* previous = previousButton.get()) previous->SetActive(pageIndex > 0);
    if (GameObject* next = nextButton.get()) next->SetActive(pageIndex + 1 < pages());
    page->SetActive(true);
}

void MoreLevels::chooseLevel(int index) {
    // Turns away the levels of the twenty main buttons and indices past the catalog, before any
    // click or write. The unlock state is not tested here; it is held by the button's interactable
    // flag.
    if (index < kFirstLevel || std::size_t(index) >= levels::LevelCatalog::count()) return;
    click();
    const bool easy = easyMode(mode);
    // The index is stored before the load, so that it is in place when the gameplay scene starts.
    keys::set(easy ? keys::EasyModeLevel : keys::SelectedLevel, index);
    Debug::Log("further level " + std::to_string(index) + " chosen");
    QTZApplication::LoadLevel(easy ? "EasyModePlay" : "GamePlay");
}

void MoreLevels::registerType(TypeBuilder<MoreLevels>& t) {
    t.field("mode", &MoreLevels::mode)
        .field("moreButton", &MoreLevels::moreButton)
        .field("page", &MoreLevels::page)
        .field("grid", &MoreLevels::grid)
        .field("pageText", &MoreLevels::pageText)
        .field("previousButton", &MoreLevels::previousButton)
        .field("nextButton", &MoreLevels::nextButton)
        .field("buttonFile", &MoreLevels::buttonFile)
        .field("pageIndex", &MoreLevels::pageIndex)
        .field("buttons", &MoreLevels::buttons)
        .op("openPage", &MoreLevels::openPage)
        .op("closePage", &MoreLevels::closePage)
        .op("nextPage", &MoreLevels::nextPage)
        .op("previousPage", &MoreLevels::previousPage)
        .op("chooseLevel", &MoreLevels::chooseLevel);
}
HAUL_REGISTER_COMPONENT(MoreLevels)

}  // namespace haul
