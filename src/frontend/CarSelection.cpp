/*
 * Runs the vehicle screen: paging through the vehicles, selling locked ones and keeping the cash
 * total in step with the preferences. Start loads the total, hides the marks of owned vehicles and
 * begins at vehicle 0. CarSellectionController then moves count by button code, and lockButtons
 * handles purchases, where offer n stands for vehicle n + 1. The label shows totalAmount, a
 * working copy, so code that changes the total also writes the stored value.
 */
#include "frontend/CarSelection.h"

#include "common/Money.h"
#include "frontend/NumberFormat.h"
#include "common/PrefsKeys.h"
#include "platform/Log.h"
#include "platform/Registry.h"
#include "platform/Scene.h"

namespace haul {

namespace {
// Gives null for an index outside the list as well as for an empty reference. The negative test
// comes first because -1 cast to size_t would be a huge index.
GameObject* at(const std::vector<Ref<GameObject>>& list, int index) {
    if (index < 0 || std::size_t(index) >= list.size()) return nullptr;
    return list[std::size_t(index)].get();
}
}  // namespace

GameObject* CarSelection::car(int vehicle) const { return at(carsList, vehicle); }
GameObject* CarSelection::lockControl(int vehicle) const { return at(carLocksButtons, vehicle); }
// The mark is the first child of the lock control, and its active flag doubles as the screen's
// record that the vehicle is locked.
GameObject* CarSelection::lockMark(int vehicle) const {
    GameObject* control = lockControl(vehicle);
    return control ? control->GetChild(0) : nullptr;
}

void CarSelection::click() {
    if (auto* sc = soundController.get()) sc->ButtonClickPlay();
}

void CarSelection::showMoney() { totalAmountText->text = numfmt::Format0(totalAmount); }

// Only ever switches marks off, so it can be repeated freely. Vehicle 0 loses its mark without a
// look at the purchase record.
void CarSelection::UpdateCode() {
    if (GameObject* mark = lockMark(0)) mark->SetActive(false);
    for (int i = 1; i < kVehicles; ++i)
        if (keys::getCarPurchase(i) == 1)
            if (GameObject* mark = lockMark(i)) mark->SetActive(false);
}

void CarSelection::Start() {
    soundController = FindObjectOfType<SoundController>();
    totalAmount = keys::get(keys::totaleEarningsAre);
    UpdateCode();
    showMoney();
    previousButton->interactable = false;
    count = 0;
    // Without an earlier choice the stored selection returns to vehicle 0, matching count.
    if (!carSelected) keys::set(keys::CarSelect, 0);
    UpdateCode();
}

void CarSelection::stepTo(int vehicle) {
    if (GameObject* c = car(vehicle)) c->SetActive(true);
    // The mark's own flag is read because its parent control may still be hidden here. A bought
    // vehicle has its mark off, so its control stays hidden.
    GameObject* mark = lockMark(vehicle);
    if (mark && mark->activeSelf())
        if (GameObject* control = lockControl(vehicle)) control->SetActive(true);
}

void CarSelection::CarSellectionController(int choice) {
    switch (choice) {
        case 0:
            click();
            SceneManager::LoadScene("MainMenu");
            break;
        case 1:
            if (count >= kVehicles - 1) return;  // already on the last vehicle
            click();
            Debug::Log("Start Count " + std::to_string(count));
            previousButton->interactable = true;
            // count still holds the old index, so 2 means the step lands on vehicle 3. This
            // literal must be kept in agreement with kVehicles, which the guard above uses.
            if (count == 2) nextButton->interactable = false;
            if (GameObject* c = car(count)) c->SetActive(false);
            if (GameObject* l = lockControl(count)) l->SetActive(false);
            count += 1;
            keys::set(keys::CarSelect, count);
            stepTo(count);
            carSelected = true;
            break;
        case 2:
            if (count <= 0) return;  // already on the first vehicle
            click();
            // Hidden while count still names the vehicle being left; the test for the first
            // vehicle below comes after the decrement.
            if (GameObject* c = car(count)) c->SetActive(false);
            if (GameObject* l = lockControl(count)) l->SetActive(false);
            count -= 1;
            keys::set(keys::CarSelect, count);
            stepTo(count);
            nextButton->interactable = true;
            if (count == 0) previousButton->interactable = false;
            carSelected = true;
            break;
        case 3:
            click();
            SceneManager::LoadScene("LevelSelection");
            break;
        case 4:
            totalAmount = money::SaturatingAdd(totalAmount, 200);
            showMoney();
            keys::set(keys::totaleEarningsAre, totalAmount);
            break;
        case 5: purchaseSuccessfully->SetActive(false); break;
        case 6: notEnoughtCashPanel->SetActive(false); break;
        case 7:
        case 8: click(); break;
        default: break;
    }
}

void CarSelection::lockButtons(int unlockInd) {
    // The range test comes first because unlockInd indexes kPrices below. An owned vehicle stops
    // here too, so a repeated click does not charge twice.
    if (unlockInd < 0 || unlockInd >= kOffers || keys::getCarPurchase(unlockInd + 1) == 1) {
        UpdateCode();
        return;
    }
    int price = kPrices[unlockInd];
    // An exact amount is enough: a total of 500 buys at a price of 500 and leaves 0.
    if (totalAmount < price) {
        notEnoughtCashPanel->SetActive(true);
        UpdateCode();
        return;
    }
    totalAmount -= price;
    keys::set(keys::totaleEarningsAre, totalAmount);
    // Read back so that the label shows what the preferences hold.
    totalAmount = keys::get(keys::totaleEarningsAre);
    showMoney();
    // An offer past the last vehicle would have no lock control to hide.
    if (unlockInd < kVehicles - 1)
        if (GameObject* l = lockControl(unlockInd + 1)) l->SetActive(false);
    purchaseSuccessfully->SetActive(true);
    // Must be stored before UpdateCode, which reads it to switch the mark off. With the mark still
    // on, stepTo would show the lock control again on the next visit.
    keys::setCarPurchase(unlockInd + 1, 1);
    UpdateCode();
}

void CarSelection::notEnoughCashPanel_On() { notEnoughtCashPanel->SetActive(true); }
void CarSelection::notEnoughCashPanel_Off() { notEnoughtCashPanel->SetActive(false); }
void CarSelection::purchaseSuccessfullyPanel_On() { purchaseSuccessfully->SetActive(true); }
void CarSelection::purchaseSuccessfullyPanel_Off() { purchaseSuccessfully->SetActive(false); }

// Starts from the stored total, not from this object's copy, and updates whichever screen is
// found. The reward is therefore kept even when no screen is present: a stored 300 becomes 800.
void CarSelection::RewardedCash() {
    int money = money::SaturatingAdd(keys::get(keys::totaleEarningsAre), 500);
    if (auto* screen = FindObjectOfType<CarSelection>()) {
        screen->totalAmount = money;
        screen->showMoney();
    }
    keys::set(keys::totaleEarningsAre, money);
}

void CarSelection::registerType(TypeBuilder<CarSelection>& t) {
    t.field("carsList", &CarSelection::carsList)
        .field("carLocksButtons", &CarSelection::carLocksButtons)
        .field("carModals", &CarSelection::carModals)
        .field("totalAmountText", &CarSelection::totalAmountText)
        .field("chooseTyre", &CarSelection::chooseTyre)
        .field("totalAmount", &CarSelection::totalAmount)
        .field("amount", &CarSelection::amount)
        .field("lockCount", &CarSelection::lockCount)
        .field("notEnoughtCashPanel", &CarSelection::notEnoughtCashPanel)
        .field("purchaseSuccessfully", &CarSelection::purchaseSuccessfully)
        .field("nextButton", &CarSelection::nextButton)
        .field("previousButton", &CarSelection::previousButton)
        .field("count", &CarSelection::count)
        .field("carSelected", &CarSelection::carSelected)
        .field("soundController", &CarSelection::soundController)
        .op("CarSellectionController", &CarSelection::CarSellectionController)
        .op("lockButtons", &CarSelection::lockButtons)
        .op("UpdateCode", &CarSelection::UpdateCode)
        .op("notEnoughCashPanel_On", &CarSelection::notEnoughCashPanel_On)
        .op("notEnoughCashPanel_Off", &CarSelection::notEnoughCashPanel_Off)
        .op("purchaseSuccessfullyPanel_On", &CarSelection::purchaseSuccessfullyPanel_On)
        .op("purchaseSuccessfullyPanel_Off", &CarSelection::purchaseSuccessfullyPanel_Off)
        .op("RewardedCash", &CarSelection::RewardedCash);
}
HAUL_REGISTER_COMPONENT(CarSelection)

}  // namespace haul
