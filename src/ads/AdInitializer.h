#pragma once
// The ad manager: a component that scenes carry. Its start-up reads the identifiers of the
// record "QTZ Ids", initializes the two ad SDKs once per process and prepares an interstitial.
// Screens reach everything else through static entry points: the five interstitial
// placements (alternating between the SDKs through a Prefs counter each), the banner, the
// video-ad SDK's rewarded video and the outbound links. No entry point ever fails towards its
// caller: a failure is one log line, a fixed prefix followed by the failure's text.
//
// The static fields are per process and outlive every ad manager. The SDK objects are weak
// handles; `intance` keeps naming the ad manager that started last, with the identifiers the
// reloads made through it need, after its scene has gone (AdManagerRef).
#include <functional>
#include <memory>
#include <string>

#include "ads/AdHandles.h"
#include "ads/AdManagerRef.h"
#include "ads/Brand.h"
#include "common/PrefsKeys.h"
#include "platform/AdSdk.h"
#include "platform/Object.h"
#include "platform/RegistryFwd.h"
#include "platform/Routine.h"

namespace haul {

class AdInitializer : public Component {
public:
    // Built-in identifiers, replaced from "QTZ Ids" at start-up (the analytics keys excepted).
    std::string FLURRY_API_ANDROID = "HXQ7K2M9PLR4TVB8WN3C";
    std::string FLURRY_API_IOS = "HXQ7K2M9PLR4TVB8WN3C";
    std::string VANTOR_ADS = "3084721";
    std::string VANTOR_PROJECT_ID = "5f3c9a1e-7b2d-4e8f-a6c0-91d4b7e2f385";
    std::string Admob_PROJECT_ID = "ca-app-pub-4817302956184420~6203918475";
    /// The video-ad SDK's banner placement.
    std::string placementId = "Banner";
    std::string adUnitId = "ca-app-pub-4817302956184420/1739462058";
    std::string adUnitIdIntestetial = "ca-app-pub-4817302956184420/8051627394";

    /// Publisher brand; overwritten by every start-up; the link operations read it.
    static Brand ApplicationUploadBrand;
    /// Store developer pages by brand, from the build's outbound links.
    static std::string MORE_APPS_URL_QTZ, MORE_APPS_URL_QTZ1, MORE_APPS_URL_QTZ4, MORE_APPS_URL_QTZ3,
        MORE_APPS_URL_QTZ2, MORE_APPS_URL_QTZ5;
    static std::weak_ptr<ads::InterstitialAd> interstitial;
    /// Further banner slots that no operation fills.
    static std::weak_ptr<ads::BannerView> bannerView_BottomRight, bannerView2, bannerView_TopRight;
    /// The current ad-unit banner; destroying it empties the slot.
    static std::weak_ptr<ads::BannerView> bannerView_TopLeft;
    /// The SDKs have been initialized in this process.
    static bool initialized;
    /// The ad manager that started last; not cleared when it goes away.
    static AdManagerRef intance;

    /// Sets every static field to its initial value: the class's static initializer, which the
    /// runtime runs once per process before the first scene (tests, between cases).
    static void resetStatics();

    /// Start-up: becomes `intance`, keeps the screen awake, reads the identifiers, and the
    /// first start-up of the process that finds internet initializes the SDKs.
    void Start() override;
    /// Leaves in `intance` what calls through it read, when this is the manager it names.
    void OnDestroy() override;
    void InitializeIds();
    void CreateAndLoadInterstitial();

    // ---- interstitial placements
    static void ShowAdmobIntestetial();
    static void ShowVantorAds();
    static void ShowGamePlayStartAdd();
    static void ShowGamePausedAdd();
    static void ShowGameCompleteScreenAdd();
    static void ShowGameFaillScreenAdd();
    static void ShowBackToMainMenuScreenAdd();
    void ShowGamePlayStartAddNonStatic();
    void ShowGamePausedAddNonStatic();
    void ShowGameCompleteScreenAddNonStatic();
    void ShowGameFaillScreenAddNonStatic();
    void ShowBackToMainMenuScreenAddNonStatic();
    static void ShowRandomIntertetial();
    static void StartGamePlay();
    static void ShowChartboost();
    static void ShowChartboostRewardedVideo();

    // ---- banners
    static void ShowBannerView();
    static void HideBannerView();
    static void ShowBannerViewTopRightCorner();
    void CreateAndLoadAdUnitBanner();
    void ShowBannerViewNonStatic();
    void HideBannerViewNonStatic();
    void ShowBannerViewTopRightCornerNonStatic();
    /// Polls the banner placement every 0.5 s of scaled time; sets the banner corner when ready.
    Routine LoadBannerWhenReady();
    /// The same poll; shows the video-ad banner when ready.
    Routine ShowBannerWhenReady();
    void CallForNonStaticVantorBanner();
    static void ShowVantorBannerAd();
    static void ShowVantorBannerAd2();
    static void VantorBannerIsSuccessFullyShown();
    static void VantorBannerIsFailedToShown();

    // ---- the video-ad SDK's rewarded video
    static void ShowVantorAdIncentivized();
    static void HandleShowResult(ads::ShowResult result);
    /// Reports true (finished) or false (skipped, failed, not ready) exactly once; grants nothing.
    static void ShowVantorAdIncentivized(std::function<void(bool)> onVideoPlayed);

    // ---- outbound links
    static void MoreAppsButtonPress();
    static void RateUsButtonPress();
    static void PrivacyPolicyButtonClick();
    static void FBButtonClick();
    static void TwitterButtonClick();
    static void YoutubeButtonClick();
    static void GPlusButtonClick();
    static std::string GetbundleIdentifier();
    static std::string GetbundleVersion();
    static std::string GetproductName();

    /// Seconds of unscaled time that the next interstitial load waits: 0 while loads succeed;
    /// after a failed load 1, doubling with each further failure up to kMaxReloadWait.
    static double interstitialReloadWait();
    static constexpr double kMaxReloadWait = 60;
    /// The wait after one more failed load.
    static double nextReloadWait(double wait);

    static void registerType(TypeBuilder<AdInitializer>& t);

private:
    static void placement(keys::IntKey counter);
    /// The interstitial creation for an ad-unit id on behalf of host (the ad manager it is
    /// called on; nullptr when that one has gone); a backoff wait runs on host, else on intance.
    static void createAndLoadInterstitial(const std::string& unitId, AdInitializer* host);
    static void createAndLoadAdUnitBanner(const std::string& unitId);
    static void loadInterstitialNow(const std::string& unitId, Ref<AdInitializer> creator);
    static Routine loadInterstitialAfter(std::string unitId, Ref<AdInitializer> creator, double seconds);
};

}  // namespace haul
