#pragma once
// The vehicle screen: steps through four vehicles, shows the money, sells the locked
// vehicles and records the vehicle on show under "CarSelect".
#include <vector>

#include "audio/SoundController.h"
#include "platform/Object.h"
#include "platform/RegistryFwd.h"
#include "platform/Widgets.h"

namespace haul {

class CarSelection : public Component {
public:
    /// The vehicles on show; offers 0 to 3 of lockButtons.
    static constexpr int kVehicles = 4;
    static constexpr int kOffers = 4;
    /// Price of each offer, in money: offer n unlocks vehicle n + 1; offer 3 no vehicle.
    static constexpr int kPrices[kOffers] = {5000, 10000, 20000, 50000};

    std::vector<Ref<GameObject>> carsList;         // the vehicles by index 0 to 3
    std::vector<Ref<GameObject>> carLocksButtons;  // per vehicle, the lock control; first child: the lock mark
    Ref<GameObject> carModals;                     // not used
    Ref<Text> totalAmountText;                     // the money display
    bool chooseTyre = false;                       // not used
    int totalAmount = 0;                           // working copy of "totaleEarningsAre"
    int amount = 0;                                // not used
    int lockCount = 0;                             // not used
    Ref<GameObject> notEnoughtCashPanel;
    Ref<GameObject> purchaseSuccessfully;
    Ref<Button> nextButton;
    Ref<Button> previousButton;
    int count = 0;                         // the vehicle on show, 0 to 3
    bool carSelected = false;              // set once the player has stepped
    Ref<SoundController> soundController;  // found at start; may be absent

    /// Started: reads the money and the purchases, shows vehicle 0 and stores "CarSelect" = 0.
    void Start() override;
    /// 0 back to "MainMenu", 1 next, 2 previous, 3 continue to "LevelSelection" (both loads
    /// direct), 4 +200 money (no click), 5/6 close the purchase/not-enough-cash panel (no
    /// click), 7 and 8 click only. Other values do nothing.
    void CarSellectionController(int choice);
    /// Buys offer unlockInd (0 to 3) when the money covers its price. An offer already paid
    /// takes no money again.
    void lockButtons(int unlockInd);
    /// The lock refresh: hides the lock mark of vehicle 0 and of every bought vehicle.
    void UpdateCode();
    void notEnoughCashPanel_On();
    void notEnoughCashPanel_Off();
    void purchaseSuccessfullyPanel_On();
    void purchaseSuccessfullyPanel_Off();
    /// A rewarded grant: +500 to the stored money, shown on the open vehicle screen if any.
    static void RewardedCash();

    static void registerType(TypeBuilder<CarSelection>& t);

private:
    void click();
    void showMoney();
    /// The lock mark of a vehicle (first child of its lock control), or nullptr.
    GameObject* lockMark(int vehicle) const;
    GameObject* lockControl(int vehicle) const;
    GameObject* car(int vehicle) const;
    void stepTo(int vehicle);
};

}  // namespace haul
