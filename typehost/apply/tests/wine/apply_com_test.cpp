// The COM routes against automation objects of our own, registered as the applications would
// register theirs: running instances in the running object table, CorelDRAW from a local server.
#include <gtest/gtest.h>

#include <objbase.h>
#include <oleauto.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "apply/tests/helpers/fake_automation.h"
#include "apply/tests/wine/apply_wine_support.h"

namespace typehost::testing_support {
namespace {

// Keeps the reported lines in arrival order behind a mutex; Lines returns a copy, so later records
// cannot change what a test is comparing.
class MemoryRecorder final : public Recorder {
public:
    void Record(const std::string& line) override {
        const std::lock_guard lock(mutex_);
        lines_.push_back(line);
    }
    std::vector<std::string> Lines() {
        const std::lock_guard lock(mutex_);
        return lines_;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

// The object as the application's running instance, for as long as this lives.
class ActiveObject {
public:
    // ACTIVEOBJECT_STRONG makes the running object table hold its own reference until the
    // destructor revokes the cookie; a failed registration is a non-fatal test failure.
    ActiveObject(IUnknown* object, const CLSID& classId) {
        EXPECT_EQ(RegisterActiveObject(object, classId, ACTIVEOBJECT_STRONG, &cookie_), S_OK);
    }
    ActiveObject(const ActiveObject&) = delete;
    ActiveObject& operator=(const ActiveObject&) = delete;
    ~ActiveObject() { RevokeActiveObject(cookie_, nullptr); }

private:
    DWORD cookie_ = 0;
};

// tag fills appTag and names the test, code is the middle of the expected "fail:<code>:<step>"
// reply, path lists the properties read from the application in order, and sets the properties
// expected to receive the family.
struct ComRouteCase {
    const char* tag;
    const wchar_t* programId;
    const char* code;
    std::vector<std::wstring> path;
    std::vector<std::string> sets;
};

// GoogleTest finds this overload by argument-dependent lookup and prints a parameter as its tag
// alone.
void PrintTo(const ComRouteCase& route, std::ostream* out) {
    *out << route.tag;
}

// One class id serves every route; each test registers a single program identifier against it, and
// RegisteredClass removes the keys when it goes.
const wchar_t* const kTestClassId = L"{6C1A52E0-3B7D-4C8F-9A41-2D5E7F8B9C01}";
// Non-ASCII, so the expected put lines show whether the family's UTF-8 text arrives unchanged.
const std::string kFamily = "思源黑体 Heavy";

std::string Request(const char* tag) {
    return "{\"fontFamily\":\"" + kFamily +
           "\",\"fontSubfamily\":\"Bold\",\"postScriptName\":\"P\",\"appTag\":\"" + tag + "\"}";
}

// Counts in chain order; a snapshot taken before ApplyFont and one taken after must match, or some
// object kept an extra reference or lost one too many.
std::vector<ULONG> References(const FakeChain& chain) {
    std::vector<ULONG> counts;
    for (FakeAutomationObject* object : chain.objects) {
        counts.push_back(object->References());
    }
    return counts;
}

class RunningInstanceRoute : public testing::TestWithParam<ComRouteCase> {
protected:
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr))); }
    void TearDown() override { CoUninitialize(); }
};

// For "word" the expected log is "get Selection", "get Font", then "put Name=" plus the family;
// "ppt" and "wpsppt" add "put NameFarEast=" after "put Name=".
TEST_P(RunningInstanceRoute, SetsTheSelectionsFontAlongTheWholePath) {
    const ComRouteCase& route = GetParam();
    const RegisteredClass registered(route.programId, kTestClassId);
    auto recorder = std::make_shared<MemoryRecorder>();
    const FakeChain chain = BuildFakeChain(recorder, route.path);
    const ActiveObject active(chain.application.Get(), registered.ClassId());
    const auto referencesBefore = References(chain);

    EXPECT_EQ(ApplyFont(Request(route.tag)), "");

    std::vector<std::string> expected;
    for (const std::wstring& property : route.path) {
        expected.push_back("get " + ToUtf8(property));
    }
    for (const std::string& set : route.sets) {
        expected.push_back("put " + set + "=" + kFamily);
    }
    EXPECT_EQ(recorder->Lines(), expected);
    EXPECT_EQ(References(chain), referencesBefore) << "a reference was kept or released twice";
}

// Four failure kinds at each depth; the step is three plus the depth, so the two-property "word"
// path gives eight runs, expecting "fail:word:3" at depth 0 and "fail:word:4" at depth 1.
TEST_P(RunningInstanceRoute, EachBrokenPropertyGivesItsStep) {
    const ComRouteCase& route = GetParam();
    const RegisteredClass registered(route.programId, kTestClassId);
    for (int depth = 0; depth < static_cast<int>(route.path.size()); ++depth) {
        for (const ReadFailure failure : {ReadFailure::UnknownName, ReadFailure::Error,
                                          ReadFailure::NoObject, ReadFailure::NotAnObject}) {
            auto recorder = std::make_shared<MemoryRecorder>();
            const FakeChain chain = BuildFakeChain(recorder, route.path, depth, failure);
            const ActiveObject active(chain.application.Get(), registered.ClassId());
            const auto referencesBefore = References(chain);

            const std::string expected =
                "fail:" + std::string(route.code) + ":" + std::to_string(3 + depth);
            EXPECT_EQ(ApplyFont(Request(route.tag)), expected)
                << "depth " << depth << " failure " << static_cast<int>(failure);
            for (const std::string& line : recorder->Lines()) {
                // rfind from position 0 is a starts-with test: no put may follow a broken path.
                EXPECT_NE(line.rfind("put ", 0), 0U) << "set after a broken path: " << line;
            }
            EXPECT_EQ(References(chain), referencesBefore) << "depth " << depth;
        }
    }
}

// The checks must run in this order, each keeping what came before (the registration lives to the
// end) and adding one piece, so the step climbs 0, 1, 2.
TEST_P(RunningInstanceRoute, ReachingTheApplicationFailsStepByStep) {
    const ComRouteCase& route = GetParam();
    const std::string code = "fail:" + std::string(route.code) + ":";
    // Not registered: not installed.
    EXPECT_EQ(ApplyFont(Request(route.tag)), code + "0");

    const RegisteredClass registered(route.programId, kTestClassId);
    // Registered, but no running instance.
    EXPECT_EQ(ApplyFont(Request(route.tag)), code + "1");

    // A running instance without a dispatch interface.
    auto recorder = std::make_shared<MemoryRecorder>();
    const auto bare = FakeAutomationObject::Create(recorder, /*offersDispatch=*/false);
    const ActiveObject active(bare.Get(), registered.ClassId());
    const ULONG referencesBefore = bare->References();
    EXPECT_EQ(ApplyFont(Request(route.tag)), code + "2");
    EXPECT_EQ(bare->References(), referencesBefore);
}

// Test names come from the tags, which must therefore be unique and valid as GoogleTest names.
INSTANTIATE_TEST_SUITE_P(
    Routes, RunningInstanceRoute,
    testing::Values(
        ComRouteCase{"word", L"Word.Application", "word", {L"Selection", L"Font"}, {"Name"}},
        ComRouteCase{"powerpoint",
                     L"PowerPoint.Application",
                     "ppt",
                     {L"ActiveWindow", L"Selection", L"TextRange", L"Font"},
                     {"Name", "NameFarEast"}},
        ComRouteCase{"wpsword",
                     L"Kwps.Application",
                     "wpsword",
                     {L"ActiveWindow", L"Selection", L"Font"},
                     {"Name"}},
        ComRouteCase{"wpsppt",
                     L"KWPP.Application",
                     "wpsppt",
                     {L"ActiveWindow", L"Selection", L"TextRange", L"Font"},
                     {"Name", "NameFarEast"}}),
    [](const testing::TestParamInfo<ComRouteCase>& info) { return std::string(info.param.tag); });

// CorelDRAW: an instance from the application's local server, a separate process.
class CorelDrawRoute : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr))); }
    void TearDown() override { CoUninitialize(); }

    // nodiscard because a dropped RegisteredClass deletes its keys at once; the server command
    // line carries the class id, the log path, "cdr", the comma-separated property path and the
    // failure text.
    [[nodiscard]] RegisteredClass RegisterServer(const std::wstring& failure) const {
        const auto server = TestProgramFolder() / "typehost_apply_automation_server.exe";
        return RegisteredClass(L"CorelDRAW.Application", kClassId,
                               L"\"" + server.wstring() + L"\" " + kClassId + L" \"" +
                                   log_.wstring() + L"\" cdr ActiveShape,Text,Story " + failure);
    }

    static constexpr const wchar_t* kClassId = L"{6C1A52E0-3B7D-4C8F-9A41-2D5E7F8B9C02}";
    TempFolder folder_;
    // Built from folder_, which is declared first and is therefore already constructed.
    std::filesystem::path log_ = folder_.Path() / "server.log";
};

TEST_F(CorelDrawRoute, SetsTheStorysFontAndReleasesEverything) {
    // "-" is the failure text for the run where nothing breaks; the log must hold the creation,
    // the three reads in path order, the one put, and "released" last.
    const auto registered = RegisterServer(L"-");
    EXPECT_EQ(ApplyFont(Request("coreldrw")), "");
    // The server leaves by itself once every object it handed out has been released.
    const std::string log = WaitForLine(log_, "released", std::chrono::seconds(90));
    EXPECT_EQ(Lines(log),
              (std::vector<std::string>{"create cdr", "get ActiveShape", "get Text", "get Story",
                                        "put Font=" + kFamily, "released"}));
}

TEST_F(CorelDrawRoute, EachBrokenPropertyGivesItsStep) {
    // Each reply's step is two above the number leading the failure text, so "1:noobject" gives
    // "fail:cdr:3"; the last two cases break the same property in two ways and both give 4.
    const std::vector<std::pair<std::wstring, std::string>> cases{
        {L"0:error", "fail:cdr:2"},
        {L"1:noobject", "fail:cdr:3"},
        {L"2:unknown", "fail:cdr:4"},
        {L"2:notanobject", "fail:cdr:4"},
    };
    for (const auto& [failure, reply] : cases) {
        // Without removing the old log, WaitForLine would find the previous server's "released" at
        // once.
        std::filesystem::remove(log_);
        const auto registered = RegisterServer(failure);
        EXPECT_EQ(ApplyFont(Request("coreldrw")), reply) << ToUtf8(failure);
        const auto lines = Lines(WaitForLine(log_, "released", std::chrono::seconds(90)));
        ASSERT_FALSE(lines.empty());
        // Even after a break, the server must log "released" last, so nothing the route obtained
        // stays held.
        EXPECT_EQ(lines.back(), "released") << ToUtf8(failure);
        for (const std::string& line : lines) {
            EXPECT_NE(line.rfind("put ", 0), 0U) << line;
        }
    }
}

TEST_F(CorelDrawRoute, NotRegisteredOrNoServerToStart) {
    // With no registration the step is 0; with a LocalServer32 pointing at a program that does not
    // exist it is 1.
    EXPECT_EQ(ApplyFont(Request("coreldrw")), "fail:cdr:0");
    const RegisteredClass registered(L"CorelDRAW.Application", kClassId,
                                     L"\"" + (folder_.Path() / "missing.exe").wstring() + L"\"");
    EXPECT_EQ(ApplyFont(Request("coreldrw")), "fail:cdr:1");
}

}  // namespace
}  // namespace typehost::testing_support
