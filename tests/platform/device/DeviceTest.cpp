// The device as the start-up and the hub use it: metrics, density text, activation, links.
#include "platform/device/Device.h"
#include "platform/files/AppConfig.h"
#include "platform/files/AppFiles.h"
#include "platform/trace/Trace.h"

#include <gtest/gtest.h>

using platform::AppConfig;
using platform::Device;
using platform::Event;

namespace {
// The start-up's reading of the capability text: decode, take what follows the first "&DP=".
std::optional<double> densityFrom(const std::string& encoded) {
    std::string text;
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        // A percent sign counts as an escape when two characters follow it, so %26DP%3D160 becomes
        // &DP=160. Nearer to the end it is copied as it stands.
        if (encoded[i] == '%' && i + 2 < encoded.size()) {
            text += static_cast<char>(std::stoi(encoded.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            text += encoded[i];
        }
    }
    auto at = text.find("&DP=");
    if (at == std::string::npos) {
        return std::nullopt;
    }
    // Takes everything up to the end of the text, which works as long as the density is the last
    // field.
    std::string rest = text.substr(at + 4);
    // An empty value reads as 0, not as missing; std::stod would throw on it.
    if (rest.empty()) {
        return 0.0;
    }
    // std::stod stops quietly at the first character it cannot use and would read 160&X=1 as 160.
    // This check turns such text away, along with signs and exponents such as 1e3.
    if (rest.find_first_not_of("0123456789.") != std::string::npos) {
        return std::nullopt;
    }
    return std::stod(rest);
}

class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The device is one object shared by the whole process, so hooks, listeners and sizes left
        // by another test have to go before this one starts.
        platform::device().reset();
        // Replaces the configuration in memory, so these tests do not depend on the shipped file.
        // TearDown reloads it for the tests that do.
        AppConfig::setCurrent({{"links",
                                {{"privacy", "https://saltvane.example.org/privacy"},
                                 {"social", "https://social.example.org/saltvane"}}},
                               {"device", {{"deviceExtension", true}, {"playServices", true}}}});
    }
    void TearDown() override {
        platform::device().reset();
        AppConfig::reload();
    }
    Device& device = platform::device();
};
} // namespace

TEST_F(DeviceTest, CapabilityTextCarriesTheDensityLastAndReadsBack) {
    // The list mixes whole densities, one with a fraction and zero, which must come back as a
    // value of 0 and not as missing.
    for (double dpi : {72.0, 160.0, 264.0, 480.0, 141.5, 0.0}) {
        device.setDensity(dpi);
        device.setFullScreenSize(1920, 1080);
        std::string text = device.capabilitiesText();
        // Searched in the text before decoding, so the separators around this field must be plain
        // characters, and another field must follow it.
        EXPECT_NE(text.find("&R=1920x1080&"), std::string::npos) << text;
        auto read = densityFrom(text);
        ASSERT_TRUE(read) << text;
        EXPECT_DOUBLE_EQ(*read, dpi) << text;
    }
    device.setDensity(160);
    // The last 7 characters are the 4 of &DP= and the 3 digits, so a whole density is written
    // without a decimal point and nothing comes after it.
    EXPECT_EQ(device.capabilitiesText().substr(device.capabilitiesText().size() - 7), "&DP=160");
}

TEST_F(DeviceTest, ResizeAndActivationRaiseEventsOnChangesOnly) {
    std::vector<std::string> seen;
    auto owner = std::make_shared<int>(0);
    for (const auto* type : {&Event::RESIZE, &Event::ACTIVATE, &Event::DEACTIVATE}) {
        device.addEventListener(
            *type, [&](Event& e) { seen.push_back(e.type()); }, owner);
    }
    // Of three size calls the second repeats the first, which leaves two events. The activation
    // calls lose their repeat in the same way, and the first one counts because a reset device is
    // not active.
    device.setScreenSize(960, 640);
    device.setScreenSize(960, 640);
    device.setScreenSize(1280, 800);
    device.setActive(true);
    device.setActive(true);
    device.setActive(false);
    EXPECT_EQ(seen, (std::vector<std::string>{Event::RESIZE, Event::RESIZE, Event::ACTIVATE,
                                              Event::DEACTIVATE}));
    EXPECT_EQ(device.screenWidth(), 1280);
    EXPECT_EQ(device.screenHeight(), 800);
}

TEST_F(DeviceTest, OnlyConfiguredLinksReachTheBrowser) {
    std::vector<std::string> opened;
    // Stands in for the browser. Its result becomes the result of openLink, and the list shows
    // which addresses got this far.
    device.setOpenLinkHook([&](const std::string& a) {
        opened.push_back(a);
        return true;
    });
    platform::TraceCapture capture;
    EXPECT_TRUE(device.openLink("https://saltvane.example.org/privacy"));
    EXPECT_TRUE(device.openNamedLink("social"));
    // The last entry is a configured address with a query added, so the comparison has to be on
    // the whole address and not on its beginning.
    for (const char* bad : {"https://evil.example.org/", "file:///etc/passwd", "",
                            "https://saltvane.example.org/privacy?x=1"}) {
        EXPECT_FALSE(device.openLink(bad)) << bad;
    }
    EXPECT_FALSE(device.openNamedLink("unknown"));
    EXPECT_EQ(opened, (std::vector<std::string>{"https://saltvane.example.org/privacy",
                                                "https://social.example.org/saltvane"}));
    // Four refused addresses and one unknown name make five.
    EXPECT_EQ(capture.count("Link refused, not in the configuration:"), 5u);

    // A configured link can still fail when the backend reports false, and that has a message of
    // its own, apart from the refusals.
    device.setOpenLinkHook([](const std::string&) { return false; });
    EXPECT_FALSE(device.openNamedLink("privacy"));
    EXPECT_TRUE(capture.contains("Link could not be opened:"));
}

TEST_F(DeviceTest, QuitFullScreenAndRedrawGoThroughTheBackendHooks) {
    int quits = 0;
    std::vector<bool> fullScreen;
    int redraws = 0;
    device.setQuitHook([&] { ++quits; });
    device.setFullScreenHook([&](bool on) { fullScreen.push_back(on); });
    device.setRedrawHook([&] { ++redraws; });
    platform::TraceCapture capture;
    device.requestImmersiveFullScreen(true);
    device.traceDisplayMetrics();
    device.fixBlackDisplay();
    device.quit();
    EXPECT_EQ(quits, 1);
    // The request stays readable after the hook has returned.
    EXPECT_TRUE(device.quitRequested());
    EXPECT_EQ(fullScreen, std::vector<bool>{true});
    EXPECT_EQ(redraws, 1);
    EXPECT_TRUE(capture.contains("Display cut-outs: none"));
}

TEST_F(DeviceTest, OrientationStaysLandscapeAndReportsTurns) {
    int changes = 0;
    auto owner = std::make_shared<int>(0);
    device.addEventListener(
        Device::ORIENTATION_CHANGE, [&](Event&) { ++changes; }, owner);
    device.setOrientation(Device::ORIENTATION_UPSIDE_DOWN); // auto orientation off: ignored
    EXPECT_EQ(device.orientation(), Device::ORIENTATION_DEFAULT);
    device.setAutoOrients(true);
    device.setOrientation("rotatedLeft"); // portrait: never
    device.setOrientation(Device::ORIENTATION_UPSIDE_DOWN);
    device.setOrientation(Device::ORIENTATION_UPSIDE_DOWN);
    // Four calls give one change: the first came while turning was off, the portrait one was
    // refused, the next turned the screen and the last repeated it.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(device.aspectRatio(), "landscape");
}

TEST_F(DeviceTest, ServiceAvailabilityFollowsTheConfigurationAndTheFlag) {
    EXPECT_TRUE(device.deviceExtensionAvailable());
    EXPECT_EQ(device.playServicesAvailability(), Device::PLAY_SERVICES_SUCCESS);
    device.setGameServiceDisabled(true);
    // The flag wins over a configuration that still says the services are there.
    EXPECT_NE(device.playServicesAvailability(), Device::PLAY_SERVICES_SUCCESS);
    device.setGameServiceDisabled(false);
    // Swapped after both values have been asked for once, so the device must look at the current
    // configuration on each call and not keep its first answer.
    AppConfig::setCurrent(
        {{"device",
          {{"deviceExtension", false}, {"playServices", false}, {"playServicesResult", 9}}}});
    EXPECT_FALSE(device.deviceExtensionAvailable());
    // With the services off, the configured result code is passed through unchanged.
    EXPECT_EQ(device.playServicesAvailability(), 9);
    EXPECT_FALSE(device.isUserResolvablePlayServicesError(9));
    device.setAudioPlaybackMode(Device::AUDIO_AMBIENT);
    EXPECT_EQ(device.audioPlaybackMode(), "ambient");
}

TEST(AppConfig, ShippedConfigurationListsTheLinksAndServiceIds) {
    platform::setInstallDir(SALTVANE_RUNTIME_DIR);
    std::vector<std::string> logged;
    // Installed just for the reload and taken out right after it, because it refers to a local
    // list that ends with this test.
    platform::setFileAccessLog([&](const std::string& name) { logged.push_back(name); });
    AppConfig::reload();
    platform::setFileAccessLog({});
    EXPECT_TRUE(logged.empty()); // the data-file order log only sees the game's own reads
    const auto& config = AppConfig::current();
    EXPECT_FALSE(config.text("/gameService/gameId").empty());
    EXPECT_FALSE(config.link("privacy").empty());
    EXPECT_FALSE(config.link("social").empty());
    // The maker's own page, for the suit unlocked by a visit there.
    EXPECT_FALSE(config.link("Kettlewick").empty());
    EXPECT_NE(config.link("Kettlewick"), config.link("social"));
    // A link added to the shipped configuration changes this number.
    EXPECT_EQ(config.linkAddresses().size(), 3u);
    // The default passed is false, so a true answer has to come from the file.
    EXPECT_TRUE(config.flag("/device/playServices", false));
}

TEST(AppConfig, DamagedOrMissingConfigurationGivesDefaults) {
    platform::TraceCapture capture;
    platform::setInstallDir("/nonexistent-saltvane-folder");
    AppConfig::reload();
    EXPECT_TRUE(capture.contains("Configuration missing, using defaults"));
    // A missing entry gives back the caller's own default, for text here and for a number below.
    EXPECT_EQ(AppConfig::current().text("/gameService/gameId", "fallback"), "fallback");
    EXPECT_TRUE(AppConfig::current().linkAddresses().empty());
    EXPECT_EQ(AppConfig::current().number("/x/y", 4), 4);
    // The install folder is shared by the whole process and must be put back for the tests that
    // follow.
    platform::setInstallDir(SALTVANE_RUNTIME_DIR);
    AppConfig::reload();
}
