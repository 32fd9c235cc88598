// Before any test: wait until COM's running object table answers. In a freshly booted Wine prefix
// the service behind it starts on first use and refuses calls for a while (Windows has it running
// from boot), which would otherwise show up as failures of whichever test comes first.
#include <gtest/gtest.h>

#include <objbase.h>
#include <oleauto.h>

#include <chrono>
#include <thread>

#include "apply/tests/helpers/fake_automation.h"

namespace typehost::testing_support {
namespace {

class MuteRecorder final : public Recorder {
public:
    void Record(const std::string& /*line*/) override {}
};

class ComServicesReady final : public testing::Environment {
public:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        const auto probe = FakeAutomationObject::Create(std::make_shared<MuteRecorder>());
        constexpr CLSID kProbeClass = {
            0x6c1a52e0, 0x3b7d, 0x4c8f, {0x9a, 0x41, 0x2d, 0x5e, 0x7f, 0x8b, 0x9c, 0xff}};
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        DWORD cookie = 0;
        HRESULT registered = E_FAIL;
        while ((registered = RegisterActiveObject(probe.Get(), kProbeClass, ACTIVEOBJECT_STRONG,
                                                  &cookie)) != S_OK &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
        ASSERT_EQ(registered, S_OK) << "COM services did not come up";
        RevokeActiveObject(cookie, nullptr);
        CoUninitialize();
    }
};

// GoogleTest takes ownership of the environment.
[[maybe_unused]] testing::Environment* const kComServicesReady =
    testing::AddGlobalTestEnvironment(new ComServicesReady);

}  // namespace
}  // namespace typehost::testing_support
