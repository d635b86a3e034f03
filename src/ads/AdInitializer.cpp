/*
 * Runs the game's interstitials, banners and videos over two SDKs, and opens its outbound links. A
 * manager's Start makes it the current one, loads its identifiers and, once per session, sets up
 * the SDKs. The static requests work on handles shared by all managers, so they carry on across
 * scene changes. SDK events drive the rest: a closed interstitial is replaced, and a failed load
 * lengthens the reload wait and tries a video instead. Session start must run first, as it points
 * the record and link files at the assets and resets the shared state.
 */
#include "ads/AdInitializer.h"

#include <algorithm>
#include <stdexcept>

#include "ads/AdManagerWP8.h"
#include "ads/AdMobWP8.h"
#include "ads/InterstitialBackoff.h"
#include "ads/OutboundLinks.h"
#include "ads/QTZSettings.h"
#include "common/Guard.h"
#include "common/LevelReward.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/Net.h"
#include "platform/Random.h"
#include "platform/Registry.h"
#include "platform/Session.h"

namespace haul {

namespace {

const char* const kNoInternet = "Error. Check internet connection! +%%%%%%%%%%%%%";
// Passed to both IsReady and Show, so that the readiness tested is that of the video shown.
const char* const kRewardedPlacement = "rewardedVideo";

bool internetReachable() { return Network::internetReachability() != NetworkReachability::NotReachable; }

// Throws instead of returning null, so callers can use the result directly; they make the call
// inside a guard, which is where a missing SDK ends up.
ads::AdUnitSdk& adUnit() {
    if (auto* sdk = ads::adUnitSdk()) return *sdk;
    throw std::runtime_error("no ad-unit SDK is installed");
}

ads::VideoAdSdk& videoAds() {
    if (auto* sdk = ads::videoAdSdk()) return *sdk;
    throw std::runtime_error("no video-ad SDK is installed");
}

/// The SDK object behind a handle, or the null-reference failure of a missing one.
template <class T>
std::shared_ptr<T> live(const std::weak_ptr<T>& handle) {
    // The lock holds the object for the caller's whole expression, so it cannot vanish between the
    // test and the call made on it.
    if (auto p = handle.lock()) return p;
    throw NullReferenceError();
}

}  // namespace

Brand AdInitializer::ApplicationUploadBrand = Brand::QTZ;
std::string AdInitializer::MORE_APPS_URL_QTZ, AdInitializer::MORE_APPS_URL_QTZ1, AdInitializer::MORE_APPS_URL_QTZ4,
    AdInitializer::MORE_APPS_URL_QTZ3, AdInitializer::MORE_APPS_URL_QTZ2, AdInitializer::MORE_APPS_URL_QTZ5;
// The handles are weak: holding one does not keep an ad alive, and it expires when the SDK object
// is destroyed.
std::weak_ptr<ads::InterstitialAd> AdInitializer::interstitial;
std::weak_ptr<ads::BannerView> AdInitializer::bannerView_BottomRight, AdInitializer::bannerView2,
    AdInitializer::bannerView_TopRight, AdInitializer::bannerView_TopLeft;
// Set once the ad-unit SDK has been initialized; later managers then skip the set-up in Start.
bool AdInitializer::initialized = false;
// The manager that started last. Static requests take their identifiers from it and run their
// coroutines on it.
AdManagerRef AdInitializer::intance;

namespace {
// The start of a process for the ad layer: the identifier record and the outbound links are
// read from the assets' resources, and every static field of the ad classes takes its
// initial value.
const bool g_sessionStart [[maybe_unused]] = Session::onStart([](const Session::Start& start) {
    // Both files must be set before resetStatics, which already reads the outbound links.
    std::filesystem::path resources = start.assetDir / "resources";
    QTZSettings::setRecordFile(resources / (std::string(QTZSettings::cbSettingsAssetName) + ".json"));
    OutboundLinks::setFile(resources / "OutboundLinks.json");
    AdInitializer::resetStatics();
    AdManagerWP8::resetShared();
    AdMobWP8::pubID.clear();
});
}  // namespace

void AdInitializer::resetStatics() {
    const OutboundLinks& links = OutboundLinks::get();
    ApplicationUploadBrand = Brand::QTZ;
    // The first brand has a link of its own; the other five share the second account's.
    MORE_APPS_URL_QTZ = links.moreAppsFirstAccount;
    MORE_APPS_URL_QTZ1 = links.moreAppsSecondAccount;
    MORE_APPS_URL_QTZ4 = links.moreAppsSecondAccount;
    MORE_APPS_URL_QTZ3 = links.moreAppsSecondAccount;
    MORE_APPS_URL_QTZ2 = links.moreAppsSecondAccount;
    MORE_APPS_URL_QTZ5 = links.moreAppsSecondAccount;
    // Resetting only lets go of the handles; Destroy is not called on the ads.
    interstitial.reset();
    bannerView_BottomRight.reset();
    bannerView2.reset();
    bannerView_TopRight.reset();
    bannerView_TopLeft.reset();
    initialized = false;
    intance = nullptr;
    InterstitialBackoff::reset();
}

// ---------------------------------------------------------------- start-up

void AdInitializer::Start() {
    // Done before the network check, so that the static requests have a manager and identifiers
    // even when the game starts offline.
    intance = this;
    Screen::setSleepTimeout(Screen::NeverSleep);
    InitializeIds();
    // Returning here leaves initialized false, so the next manager to start tries the set-up
    // again.
    if (!internetReachable()) {
        Debug::Log(kNoInternet);
        return;
    }
    // A waiting reload clears waitingUnit when its wait is over. A unit still named while the
    // coroutine is done therefore means that the reload was cut off before it could load.
    if (initialized) {
        // A waiting interstitial reload ends with the ad manager it waited on; this one takes it over.
        if (!InterstitialBackoff::waitingUnit.empty() && InterstitialBackoff::pending.done())
            createAndLoadInterstitial(InterstitialBackoff::waitingUnit, this);
        return;
    }
    guard("Error Initializing Ads", [&] {
        adUnit().Initialize(Admob_PROJECT_ID);
        // Set before the steps that follow, so a failure in one of them does not make a later
        // manager initialize the ad-unit SDK again.
        initialized = true;
        CreateAndLoadInterstitial();
        Debug::Log("Initializing Ads");
        videoAds().Initialize(VANTOR_ADS, false);
        // Comes after the video SDK's Initialize, because the coroutine polls that SDK at once.
        StartCoroutine("LoadBannerWhenReady");
        Debug::Log("Registring vantor analytics with " + VANTOR_PROJECT_ID);
    });
}

// Overwrites whatever these fields held, so values set on the component do not survive Start;
// placementId is left as it was. The brand is static, so this changes it for all managers.
void AdInitializer::InitializeIds() {
    VANTOR_ADS = QTZSettings::getVANTOR_ADS_ANDROID();
    VANTOR_PROJECT_ID = QTZSettings::getVANTOR_PROJECT_ID_ANDROID();
    Admob_PROJECT_ID = QTZSettings::getADMOB_PROJECT_ID_ANDROID();
    adUnitId = QTZSettings::getAD_UNIT_ID_ANDROID();
    adUnitIdIntestetial = QTZSettings::getAD_UNIT_ID_INTERSTETIAL_ANDROID();
    ApplicationUploadBrand = QTZSettings::getAPPLICATION_UPLOAD_BRAND_ANDROID();
}

void AdInitializer::OnDestroy() {
    // Only the current manager is kept. If another has already started, its place in intance must
    // not be taken by the one going away.
    if (intance.get() == this) intance.keep(*this);
}

// ---------------------------------------------------------------- interstitials

double AdInitializer::nextReloadWait(double wait) { return wait <= 0 ? 1 : std::min(wait * 2, kMaxReloadWait); }
double AdInitializer::interstitialReloadWait() { return InterstitialBackoff::wait; }

// Hands its own identifier and itself to the static form, which also serves callers that have
// nothing but an identifier.
void AdInitializer::CreateAndLoadInterstitial() { createAndLoadInterstitial(adUnitIdIntestetial, this); }

// While loads keep failing and no video is ready, failure and reload would chase each other
// every frame; each new load therefore waits the backoff's seconds of unscaled time first (one
// waiting reload at a time), and a load that succeeds ends the backoff.
void AdInitializer::createAndLoadInterstitial(const std::string& unitId, AdInitializer* host) {
    using Backoff = InterstitialBackoff;
    // No failure since the last successful load: load at once.
    if (Backoff::wait <= 0) {
        loadInterstitialNow(unitId, host);
        return;
    }
    // The unit asked for in this call is dropped; the reload under way uses the one it was started
    // with.
    if (!Backoff::pending.done()) return;  // the waiting reload will make the new interstitial
    // The wait needs a live component to run on: the creator, or the current manager when the
    // creator has gone. With neither, the load goes ahead without waiting.
    AdInitializer* timer = host ? host : intance.get();
    if (!timer) {
        loadInterstitialNow(unitId, host);
        return;
    }
    // Recorded so that Start of a later manager can pick up the reload if this timer is destroyed
    // during the wait.
    Backoff::waitingUnit = unitId;
    Backoff::pending = timer->StartCoroutine(
        loadInterstitialAfter(unitId, Ref<AdInitializer>(host), Backoff::wait).named("CreateAndLoadInterstitial"));
}

// The parameters are taken by value because the coroutine outlives the call that started it. The
// creator is a Ref since it may be destroyed during the wait.
Routine AdInitializer::loadInterstitialAfter(std::string unitId, Ref<AdInitializer> creator, double seconds) {
    co_await WaitForSecondsRealtime{seconds};
    // Cleared before loading, to mark the wait as completed; otherwise Start would take this
    // reload for an interrupted one and load a second time.
    InterstitialBackoff::waitingUnit.clear();
    // Goes straight to the load: through createAndLoadInterstitial it would meet the same backoff
    // again, as only a successful load resets the wait.
    loadInterstitialNow(unitId, creator);
}

void AdInitializer::loadInterstitialNow(const std::string& unitId, Ref<AdInitializer> creator) {
    guard("Error !", [&] {
        std::shared_ptr<ads::InterstitialAd> ad = adUnit().CreateInterstitial(unitId);
        // The handle is set and the handlers attached before LoadAd, so an event raised during the
        // load finds them in place.
        interstitial = ad;
        // The close handler reloads for the ad manager that created this interstitial, with its
        // identifier, even when that ad manager has gone with its scene since.
        ad->OnAdClosed += [unitId, creator] {
            guard("Error !", [&] {
                // Acts on the shared handle, not on a captured ad. If that ad has already gone,
                // live throws and the reload below is not reached.
                live(interstitial)->Destroy();
                interstitial.reset();
                // creator may have become null by now; the backoff then runs on the current
                // manager.
                createAndLoadInterstitial(unitId, creator.get());
            });
        };
        // Later loads start at once again.
        ad->OnAdLoaded += [] { InterstitialBackoff::wait = 0; };
        ad->OnAdFailedToLoad += [](const std::string&) {
            // The first failure gives 1 second, the next 2, then 4, doubling up to kMaxReloadWait.
            InterstitialBackoff::wait = nextReloadWait(InterstitialBackoff::wait);
            // With no video ready this comes back to ShowAdmobIntestetial, which asks for a new
            // interstitial. The wait has to be raised first, so that this request is delayed by
            // it.
            ShowVantorAds();
        };
        ad->LoadAd(ads::AdRequest{});
    });
}

void AdInitializer::ShowAdmobIntestetial() {
    guard("Error !", [] {
        // Throws when no interstitial exists, in which case nothing is shown or requested.
        // Otherwise a loaded ad is shown, and its close handler prepares the next one.
        std::shared_ptr<ads::InterstitialAd> ad = live(interstitial);
        if (ad->IsLoaded()) {
            ad->Show();
        } else {
            Debug::Log("Interstitial is not ready!");
            // intance's CreateAndLoadInterstitial: it needs only that manager's identifier.
            createAndLoadInterstitial(intance.adUnitIdIntestetial(), intance.get());
        }
    });
}

void AdInitializer::ShowVantorAds() {
    guard("Loging Flurry", [] {
        Debug::Log("Trying To Show Vantor Ads");
        ads::VideoAdSdk& video = videoAds();
        // The interstitial is the fallback for a missing video, just as a video is the fallback
        // for an interstitial that fails to load.
        if (video.IsReady()) {
            Debug::Log("Showing Vantor Ads");
            video.Show();
        } else {
            ShowAdmobIntestetial();
        }
    });
}

// Alternates the two ad kinds through a stored counter. At 0 it becomes 1 and an interstitial is
// asked for; at 1 it goes back to 0 and a video is asked for. The counter changes before the
// request, so the turn is used up even if no ad appears. Any other value does nothing and stays.
void AdInitializer::placement(keys::IntKey counter) {
    int turn = keys::get(counter);
    if (turn == 1) {
        keys::set(counter, 0);
        ShowVantorAds();
    } else if (turn == 0) {
        keys::set(counter, 1);
        ShowAdmobIntestetial();
    }
}

// Each counter alternates independently: a pause ad does not affect whose turn it is at game over.
void AdInitializer::ShowGamePlayStartAdd() { placement(keys::AdsGameStartEvenOdd); }
void AdInitializer::ShowGamePausedAdd() { placement(keys::AdsGamePauseEvenOdd); }
void AdInitializer::ShowGameCompleteScreenAdd() { placement(keys::AdGameCompleteEvenOdd); }
void AdInitializer::ShowGameFaillScreenAdd() { placement(keys::AdsGameFailEvenOdd); }
// Shares the game-start counter, so starting a game and then returning to the menu gives one ad of
// each kind.
void AdInitializer::ShowBackToMainMenuScreenAdd() { ShowGamePlayStartAdd(); }
// The NonStatic forms are called on an object but use none of its fields, so any manager gives the
// same result.
void AdInitializer::ShowGamePlayStartAddNonStatic() { ShowGamePlayStartAdd(); }
void AdInitializer::ShowGamePausedAddNonStatic() { ShowGamePausedAdd(); }
void AdInitializer::ShowGameCompleteScreenAddNonStatic() { ShowGameCompleteScreenAdd(); }
void AdInitializer::ShowGameFaillScreenAddNonStatic() { ShowGameFaillScreenAdd(); }
void AdInitializer::ShowBackToMainMenuScreenAddNonStatic() { ShowBackToMainMenuScreenAdd(); }

void AdInitializer::ShowRandomIntertetial() {
    guard("Loging Flurry", [] {
        int r = Random::Range(0, 10);
        // Results 0 to 4 ask for the interstitial, higher ones for the video. The stored turn
        // counters are neither read nor changed.
        if (r <= 4) ShowAdmobIntestetial();
        else ShowVantorAds();
    });
}

void AdInitializer::StartGamePlay() { HideBannerView(); }
void AdInitializer::ShowChartboost() {}
void AdInitializer::ShowChartboostRewardedVideo() {}

// ---------------------------------------------------------------- banners

void AdInitializer::ShowBannerView() {
    // Offline, a banner already on screen is left alone.
    if (!internetReachable()) {
        Debug::Log(kNoInternet);
        return;
    }
    guard("Exception Hiding Banner", [] {
        // live throws when there is no banner to remove. The inner guard confines that to the
        // removal, so the new banner is still requested.
        guard("Exception Hiding Banner", [] {
            live(bannerView_TopLeft)->Destroy();
            bannerView_TopLeft.reset();
        });
        ShowBannerViewTopRightCorner();
    });
}

void AdInitializer::HideBannerView() {
    if (!internetReachable()) {
        Debug::Log(kNoInternet);
        return;
    }
    guard("Exception Hiding Banner", [] {
        // The banner is destroyed, not just hidden, so showing one again means creating and
        // loading it anew. A banner of the video SDK is not affected.
        live(bannerView_TopLeft)->Destroy();
        bannerView_TopLeft.reset();
    });
}

// Despite the name, the banner is created at the top left and kept in bannerView_TopLeft.
void AdInitializer::ShowBannerViewTopRightCorner() {
    guard("Error!", [] {
        // intance's CreateAndLoadAdUnitBanner, likewise.
        createAndLoadAdUnitBanner(intance.adUnitId());
    });
}

void AdInitializer::CreateAndLoadAdUnitBanner() { createAndLoadAdUnitBanner(adUnitId); }

void AdInitializer::createAndLoadAdUnitBanner(const std::string& unitId) {
    guard("Exception Hiding Banner", [&] {
        std::shared_ptr<ads::BannerView> banner =
            adUnit().CreateBanner(unitId, ads::AdSize::Banner(), ads::AdPosition::TopLeft);
        // Replaces the handle without destroying an earlier banner, so a caller that may have one
        // removes it first, as ShowBannerView does.
        bannerView_TopLeft = banner;
        banner->OnAdClosed += [] {
            guard("Exception Hiding Banner", [] {
                live(bannerView_TopLeft)->Destroy();
                bannerView_TopLeft.reset();
            });
        };
        // The banner is shown from this event, not right after LoadAd, since only then is there
        // something to display.
        banner->OnAdLoaded += [] { guard("Exception Hiding Banner", [] { live(bannerView_TopLeft)->Show(); }); };
        banner->OnAdFailedToLoad += [](const std::string&) {
            // Falls back to the video SDK's banner. The coroutine needs a live current manager to
            // run on.
            guard("Exception Hiding Banner", [] { intance->StartCoroutine("ShowBannerWhenReady"); });
        };
        banner->LoadAd(ads::AdRequest{});
    });
}

void AdInitializer::ShowBannerViewNonStatic() { ShowBannerView(); }
void AdInitializer::HideBannerViewNonStatic() { HideBannerView(); }
void AdInitializer::ShowBannerViewTopRightCornerNonStatic() { ShowBannerViewTopRightCorner(); }

Routine AdInitializer::LoadBannerWhenReady() {
    while (!videoAds().IsReady(placementId)) co_await WaitForSeconds{0.5};
    // Only sets the position; showing a banner is left to ShowBannerWhenReady.
    videoAds().SetBannerPosition(ads::BannerPosition::TopLeft);
}

// Checks every half second, with no limit on the number of tries, then sets the position before
// asking for the banner so that it appears in the right corner.
Routine AdInitializer::ShowBannerWhenReady() {
    while (!videoAds().IsReady(placementId)) co_await WaitForSeconds{0.5};
    videoAds().SetBannerPosition(ads::BannerPosition::TopLeft);
    ShowVantorBannerAd2();
}

// Runs the coroutine on this object, whereas the static ShowVantorBannerAd runs it on the current
// manager.
void AdInitializer::CallForNonStaticVantorBanner() { StartCoroutine("ShowBannerWhenReady"); }

void AdInitializer::ShowVantorBannerAd() {
    guard("Loging Flurry", [] {
        Debug::Log("Trying To Show Vantor Banner Ad");
        intance->StartCoroutine("ShowBannerWhenReady");
    });
}

void AdInitializer::ShowVantorBannerAd2() {
    guard("Error !", [] {
        ads::BannerOptions options;
        options.showCallback = [] { VantorBannerIsSuccessFullyShown(); };
        // A hidden banner is treated as one that failed: the callback brings up the ad-unit banner
        // in its place.
        options.hideCallback = [] { VantorBannerIsFailedToShown(); };
        videoAds().ShowBanner("Banner", std::move(options));
    });
}

void AdInitializer::VantorBannerIsSuccessFullyShown() {
    guard("Error !", [] { Debug::Log("The ad was successfully shown. ***********"); });
}

void AdInitializer::VantorBannerIsFailedToShown() {
    // Together with the failure handler of the ad-unit banner this makes each SDK the fallback of
    // the other.
    guard("Error !", [] { ShowBannerView(); });
}

// ---------------------------------------------------------------- rewarded video (video-ad SDK)

void AdInitializer::ShowVantorAdIncentivized() {
    guard("Error !", [] {
        ads::VideoAdSdk& video = videoAds();
        // Without a ready video the request ends quietly: no result is reported and no reward is
        // paid.
        if (!video.IsReady(kRewardedPlacement)) return;
        ads::ShowOptions options;
        options.resultCallback = [](ads::ShowResult r) { HandleShowResult(r); };
        video.Show(kRewardedPlacement, std::move(options));
    });
}

// Only a video watched to its end pays the level reward; a skipped or failed one is just logged.
void AdInitializer::HandleShowResult(ads::ShowResult result) {
    guard("Error!", [&] {
        switch (result) {
            case ads::ShowResult::Failed: Debug::LogError("The ad failed to be shown."); break;
            case ads::ShowResult::Skipped: Debug::Log("The ad was skipped before reaching the end."); break;
            case ads::ShowResult::Finished:
                LevelReward::grant();
                Debug::Log("The ad was successfully shown.");
                break;
        }
    });
}

// Unlike the form without arguments, this one grants nothing itself: the caller learns whether the
// video was finished and decides on the reward.
void AdInitializer::ShowVantorAdIncentivized(std::function<void(bool)> onVideoPlayed) {
    // Holds the caller's callback until the SDK reports, and lets it be called once only.
    struct Holder {
        std::function<void(bool)> callback;
        bool called = false;
        void report(bool played) {
            if (called) return;
            // Set before the callback runs, so that a callback that throws or comes back here is
            // not called a second time.
            called = true;
            if (callback) callback(played);
        }
    };
    // Shared because the SDK's callback outlives this function, and so that copies of that
    // callback see the same called flag.
    auto holder = std::make_shared<Holder>();
    holder->callback = std::move(onVideoPlayed);
    try {
        ads::VideoAdSdk& video = videoAds();
        if (!video.IsReady(kRewardedPlacement)) {
            // The answer comes before this function returns, so the caller must be ready for its
            // callback during the call.
            holder->report(false);
            return;
        }
        ads::ShowOptions options;
        options.resultCallback = [holder](ads::ShowResult r) {
            // Skipped and failed both report false.
            guard("Error !", [&] { holder->report(r == ads::ShowResult::Finished); });
        };
        video.Show(kRewardedPlacement, std::move(options));
    } catch (const std::exception& e) {
        Debug::Log(std::string("Error !") + e.what());
        // A request that failed before the SDK took it still gets its one answer.
        guard("Error !", [&] { holder->report(false); });
    }
}

// ---------------------------------------------------------------- outbound links

void AdInitializer::MoreAppsButtonPress() {
    // The brand comes from the identifier record through InitializeIds; until a manager has
    // started it is QTZ.
    switch (ApplicationUploadBrand) {
        case Brand::QTZ: Application::OpenURL(MORE_APPS_URL_QTZ); break;
        case Brand::QTZ1: Application::OpenURL(MORE_APPS_URL_QTZ1); break;
        case Brand::QTZ2: Application::OpenURL(MORE_APPS_URL_QTZ2); break;
        case Brand::QTZ3: Application::OpenURL(MORE_APPS_URL_QTZ3); break;
        case Brand::QTZ4: Application::OpenURL(MORE_APPS_URL_QTZ4); break;
        case Brand::QTZ5: Application::OpenURL(MORE_APPS_URL_QTZ5); break;
    }
}

void AdInitializer::RateUsButtonPress() {
    // The package name is appended as it is, so the stored page address must end exactly where the
    // name belongs.
    Application::OpenURL(OutboundLinks::get().storeAppPage + QTZSettings::getANDROID_PACKAGE());
}

void AdInitializer::PrivacyPolicyButtonClick() {
    // The first brand has its own policy page; the others share the second.
    switch (ApplicationUploadBrand) {
        case Brand::QTZ: Application::OpenURL(OutboundLinks::get().privacyPolicyFirst); break;
        case Brand::QTZ1:
        case Brand::QTZ2:
        case Brand::QTZ3:
        case Brand::QTZ4:
        case Brand::QTZ5: Application::OpenURL(OutboundLinks::get().privacyPolicySecond); break;
    }
}

void AdInitializer::FBButtonClick() { Application::OpenURL(OutboundLinks::get().facebookPage); }
void AdInitializer::TwitterButtonClick() { Application::OpenURL(OutboundLinks::get().twitterPage); }
void AdInitializer::YoutubeButtonClick() {}
void AdInitializer::GPlusButtonClick() {}
std::string AdInitializer::GetbundleIdentifier() { return QTZSettings::getANDROID_PACKAGE(); }
std::string AdInitializer::GetbundleVersion() { return QTZSettings::getBUNDLE_VERSION(); }
std::string AdInitializer::GetproductName() { return QTZSettings::getNAME(); }

// ---------------------------------------------------------------- registration

void AdInitializer::registerType(TypeBuilder<AdInitializer>& t) {
    // Static fields are registered beside the instance ones, so the shared state can be reached by
    // name too. The SDK handles among them read as null or "live" and can only be cleared. Of the
    // two ShowVantorAdIncentivized overloads, the cast picks the one without a callback.
    t.field("FLURRY_API_ANDROID", &AdInitializer::FLURRY_API_ANDROID)
        .field("FLURRY_API_IOS", &AdInitializer::FLURRY_API_IOS)
        .field("VANTOR_ADS", &AdInitializer::VANTOR_ADS)
        .field("VANTOR_PROJECT_ID", &AdInitializer::VANTOR_PROJECT_ID)
        .field("Admob_PROJECT_ID", &AdInitializer::Admob_PROJECT_ID)
        .field("placementId", &AdInitializer::placementId)
        .field("adUnitId", &AdInitializer::adUnitId)
        .field("adUnitIdIntestetial", &AdInitializer::adUnitIdIntestetial)
        .staticField("ApplicationUploadBrand", &ApplicationUploadBrand)
        .staticField("MORE_APPS_URL_QTZ", &MORE_APPS_URL_QTZ)
        .staticField("MORE_APPS_URL_QTZ1", &MORE_APPS_URL_QTZ1)
        .staticField("MORE_APPS_URL_QTZ4", &MORE_APPS_URL_QTZ4)
        .staticField("MORE_APPS_URL_QTZ3", &MORE_APPS_URL_QTZ3)
        .staticField("MORE_APPS_URL_QTZ2", &MORE_APPS_URL_QTZ2)
        .staticField("MORE_APPS_URL_QTZ5", &MORE_APPS_URL_QTZ5)
        .staticField("interstitial", &interstitial)
        .staticField("bannerView_BottomRight", &bannerView_BottomRight)
        .staticField("bannerView2", &bannerView2)
        .staticField("bannerView_TopRight", &bannerView_TopRight)
        .staticField("bannerView_TopLeft", &bannerView_TopLeft)
        .staticField("initialized", &initialized)
        .staticField("intance", &intance)
        .op("InitializeIds", &AdInitializer::InitializeIds)
        .op("CreateAndLoadInterstitial", &AdInitializer::CreateAndLoadInterstitial)
        .op("ShowAdmobIntestetial", &AdInitializer::ShowAdmobIntestetial)
        .op("ShowVantorAds", &AdInitializer::ShowVantorAds)
        .op("ShowGamePlayStartAdd", &AdInitializer::ShowGamePlayStartAdd)
        .op("ShowGamePausedAdd", &AdInitializer::ShowGamePausedAdd)
        .op("ShowGameCompleteScreenAdd", &AdInitializer::ShowGameCompleteScreenAdd)
        .op("ShowGameFaillScreenAdd", &AdInitializer::ShowGameFaillScreenAdd)
        .op("ShowBackToMainMenuScreenAdd", &AdInitializer::ShowBackToMainMenuScreenAdd)
        .op("ShowGamePlayStartAddNonStatic", &AdInitializer::ShowGamePlayStartAddNonStatic)
        .op("ShowGamePausedAddNonStatic", &AdInitializer::ShowGamePausedAddNonStatic)
        .op("ShowGameCompleteScreenAddNonStatic", &AdInitializer::ShowGameCompleteScreenAddNonStatic)
        .op("ShowGameFaillScreenAddNonStatic", &AdInitializer::ShowGameFaillScreenAddNonStatic)
        .op("ShowBackToMainMenuScreenAddNonStatic", &AdInitializer::ShowBackToMainMenuScreenAddNonStatic)
        .op("ShowRandomIntertetial", &AdInitializer::ShowRandomIntertetial)
        .op("StartGamePlay", &AdInitializer::StartGamePlay)
        .op("ShowChartboost", &AdInitializer::ShowChartboost)
        .op("ShowChartboostRewardedVideo", &AdInitializer::ShowChartboostRewardedVideo)
        .op("ShowBannerView", &AdInitializer::ShowBannerView)
        .op("HideBannerView", &AdInitializer::HideBannerView)
        .op("ShowBannerViewTopRightCorner", &AdInitializer::ShowBannerViewTopRightCorner)
        .op("CreateAndLoadAdUnitBanner", &AdInitializer::CreateAndLoadAdUnitBanner)
        .op("ShowBannerViewNonStatic", &AdInitializer::ShowBannerViewNonStatic)
        .op("HideBannerViewNonStatic", &AdInitializer::HideBannerViewNonStatic)
        .op("ShowBannerViewTopRightCornerNonStatic", &AdInitializer::ShowBannerViewTopRightCornerNonStatic)
        .op("LoadBannerWhenReady", &AdInitializer::LoadBannerWhenReady)
        .op("ShowBannerWhenReady", &AdInitializer::ShowBannerWhenReady)
        .op("CallForNonStaticVantorBanner", &AdInitializer::CallForNonStaticVantorBanner)
        .op("ShowVantorBannerAd", &AdInitializer::ShowVantorBannerAd)
        .op("ShowVantorBannerAd2", &AdInitializer::ShowVantorBannerAd2)
        .op("VantorBannerIsSuccessFullyShown", &AdInitializer::VantorBannerIsSuccessFullyShown)
        .op("VantorBannerIsFailedToShown", &AdInitializer::VantorBannerIsFailedToShown)
        .op("ShowVantorAdIncentivized", static_cast<void (*)()>(&AdInitializer::ShowVantorAdIncentivized))
        // The SDK's show result as its number: failed 0, skipped 1, finished 2.
        .op(
            "HandleShowResult", +[](int result) { HandleShowResult(ads::ShowResult(result)); })
        .op("MoreAppsButtonPress", &AdInitializer::MoreAppsButtonPress)
        .op("RateUsButtonPress", &AdInitializer::RateUsButtonPress)
        .op("PrivacyPolicyButtonClick", &AdInitializer::PrivacyPolicyButtonClick)
        .op("FBButtonClick", &AdInitializer::FBButtonClick)
        .op("TwitterButtonClick", &AdInitializer::TwitterButtonClick)
        .op("YoutubeButtonClick", &AdInitializer::YoutubeButtonClick)
        .op("GPlusButtonClick", &AdInitializer::GPlusButtonClick)
        .op("GetbundleIdentifier", &AdInitializer::GetbundleIdentifier)
        .op("GetbundleVersion", &AdInitializer::GetbundleVersion)
        .op("GetproductName", &AdInitializer::GetproductName);
}
HAUL_REGISTER_COMPONENT(AdInitializer)

}  // namespace haul
