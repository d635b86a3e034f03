#pragma once
// The build's outbound addresses: the store pages, the two developer pages, the two
// privacy-policy documents, the social pages, and the share and rating links. They ship as
// assets/resources/OutboundLinks.json, read once per process at first use. A missing or
// malformed file writes one log line naming the file and the fault, and every address is empty.
#include <filesystem>
#include <optional>
#include <string>

namespace haul {

class OutboundLinks {
public:
    /// The store's web app page, "https://.../store/apps/details?id=": the package id follows.
    std::string storeAppPage;
    /// The store's developer pages, "https://.../store/apps/developer?id=Account+Name": the first
    /// account (brand QTZ) and the second one (brands QTZ1 to QTZ5).
    std::string moreAppsFirstAccount;
    std::string moreAppsSecondAccount;
    /// Online privacy-policy documents: the first for brand QTZ, the second for QTZ1 to QTZ5.
    std::string privacyPolicyFirst;
    std::string privacyPolicySecond;
    std::string facebookPage;
    std::string twitterPage;
    /// The share text's link, the store's web app page: the package id follows.
    std::string shareLink;
    /// The rating link, the store application's own deep link "market://details?id=": the
    /// package id follows.
    std::string rateLink;

    /// The build's addresses, read on first use.
    static const OutboundLinks& get();
    /// Where the addresses ship (the runtime sets assets/resources/OutboundLinks.json). Drops
    /// the addresses already read.
    static void setFile(std::optional<std::filesystem::path> file);
    /// The addresses in a file. Throws std::runtime_error naming the fault.
    static OutboundLinks read(const std::filesystem::path& file);

private:
    static std::optional<OutboundLinks> loaded;
    static std::optional<std::filesystem::path> file;
};

}  // namespace haul
