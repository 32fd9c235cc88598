/*
 * Builds the fixtures the apply tests run against: a mkdtemp folder removed on destruction, fake
 * .app bundles whose Info.plist is written with libplist and whose executable is a spawned copy of
 * the fake application, a shell script installed as osascript at the front of PATH that stores
 * each call under a numbered name, and a private copy of the built library opened with dlopen.
 * Library looks up each export by name on every call and wraps the call between the library's pool
 * push and pop exports. RecordingOsascript must be constructed before the code under test searches
 * PATH, since its constructor is what prepends its bin folder.
 */
#include "ApplyTestSupport.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <plist/plist.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <utility>

namespace applytest {
namespace {

// Reads the whole file as bytes; a file that cannot be opened gives an empty string rather than an
// error.
std::string readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Creates or truncates the file; a file that failed to open leaves the stream failed, so the flush
// check reports it too.
void writeFile(const fs::path& path, std::string_view contents) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    if (!file.flush()) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

// The unique_ptr frees the tree on every path, and the buffer libplist allocates is freed after
// copying with its returned length, so binary output containing zero bytes is kept whole.
std::string plistText(const std::map<std::string, std::string>& information, PlistFormat format) {
    const std::unique_ptr<void, decltype(&plist_free)> root(plist_new_dict(), &plist_free);
    for (const auto& [key, value] : information) {
        plist_dict_set_item(root.get(), key.c_str(), plist_new_string(value.c_str()));
    }
    char* data = nullptr;
    uint32_t length = 0;
    if (format == PlistFormat::xml) {
        plist_to_xml(root.get(), &data, &length);
    } else {
        plist_to_bin(root.get(), &data, &length);
    }
    std::string text(data, length);
    std::free(data);
    return text;
}

// Files of the recorder whose names begin with `prefix`, oldest first.
std::vector<std::string> recorded(const fs::path& folder, const std::string& prefix) {
    // Paths are collected first and then sorted by name, which is oldest first because the
    // recorder pads its counter to six digits: script-000009 sorts before script-000010.
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with(prefix)) {
            files.push_back(entry.path());
        }
    }
    std::ranges::sort(files);
    std::vector<std::string> contents;
    std::ranges::transform(files, std::back_inserter(contents), readFile);
    return contents;
}

// Lives in bin, so it finds the calls folder at ../calls; the counter file starts from 0 when
// absent, standard input is saved as script-NNNNNN and the arguments as args-NNNNNN, then the
// stdout and stderr files are printed if present and the status file gives the exit code, 0 when
// none was set.
constexpr std::string_view kRecorderScript = R"sh(#!/bin/sh
# Records the script on standard input and answers with the canned reply.
dir=$(dirname "$0")/../calls
n=$(cat "$dir/counter" 2>/dev/null || echo 0)
n=$((n + 1))
echo "$n" > "$dir/counter"
id=$(printf '%06d' "$n")
cat > "$dir/script-$id"
printf '%s\n' "$*" > "$dir/args-$id"
[ -f "$dir/stdout" ] && cat "$dir/stdout"
[ -f "$dir/stderr" ] && cat "$dir/stderr" >&2
exit "$(cat "$dir/status" 2>/dev/null || echo 0)"
)sh";

}  // namespace

// Ends every line with CR LF, the last one too: "a\nb" becomes "a\r\nb\r\n", while "a\n" becomes
// just "a\r\n" because the loop stops once start reaches the end; empty input gives an empty
// string.
std::string crlf(std::string_view text) {
    std::string result;
    size_t start = 0;
    while (start < text.size()) {
        const auto end = text.find('\n', start);
        // When no newline is left, end is npos, so end - start is huge and substr takes the rest
        // of the text.
        result.append(text.substr(start, end - start)).append("\r\n");
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    return result;
}

TemporaryFolder::TemporaryFolder() {
    // mkdtemp rewrites the trailing XXXXXX in place, which is why the pattern is a mutable string
    // passed through data().
    std::string pattern = (fs::temp_directory_path() / "typehostmac-apply-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
    // Errors are swallowed so the destructor cannot throw; everything the fixtures wrote under the
    // folder goes with it.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

FakeApplication::FakeApplication(const fs::path& folder, const std::string& bundleName,
                                 const std::map<std::string, std::string>& information,
                                 PlistFormat format)
    : bundle_(folder / (bundleName + ".app")) {
    // The executable is named after CFBundleExecutable when given, else after the bundle, so it
    // matches what the Info.plist declares.
    const auto executableName = information.contains("CFBundleExecutable")
                                    ? information.at("CFBundleExecutable")
                                    : bundleName;
    fs::create_directories(bundle_ / "Contents" / "MacOS");
    writeFile(bundle_ / "Contents" / "Info.plist", plistText(information, format));
    const auto executable = bundle_ / "Contents" / "MacOS" / executableName;
    // copy_file fails when the target exists, so two bundles of the same name cannot share a
    // folder.
    fs::copy_file(fakeApplicationExecutable(), executable);
    start(executable);
}

FakeApplication FakeApplication::plainProcess(const fs::path& folder,
                                              const std::string& imageName) {
    // The private default constructor leaves bundle_ empty, since this process has no bundle.
    FakeApplication application;
    fs::create_directories(folder);
    fs::copy_file(fakeApplicationExecutable(), folder / imageName);
    application.start(folder / imageName);
    return application;
}

void FakeApplication::start(const fs::path& executable) {
    std::string path = executable.string();
    // The test's pid is passed as argv[1] so the fake application can exit if it was already
    // reparented before setting its parent-death signal.
    std::string parent = std::to_string(::getpid());
    std::array<char*, 3> arguments{path.data(), parent.data(), nullptr};
    // Not holding the test's output open keeps CTest from waiting on a stray child.
    posix_spawn_file_actions_t actions{};
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // posix_spawn reports failure through its return value; the file actions are destroyed before
    // the check so they are released on both paths.
    const int error =
        ::posix_spawn(&pid_, path.c_str(), &actions, nullptr, arguments.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        throw std::runtime_error("cannot start " + path);
    }
}

// The source keeps pid -1, so its destructor's quit does nothing and only one object kills the
// process.
FakeApplication::FakeApplication(FakeApplication&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)), bundle_(std::move(other.bundle_)) {}

FakeApplication::~FakeApplication() {
    quit();
}

void FakeApplication::quit() {
    // SIGKILL then waitpid reaps the child so no zombie remains; resetting pid_ makes later calls,
    // including the destructor's, do nothing.
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
}

// Creates bin/osascript and the calls folder, then prepends bin to PATH for this process and its
// children, with a default PATH when none is set.
RecordingOsascript::RecordingOsascript(const fs::path& folder) : folder_(folder / "calls") {
    const auto bin = folder / "bin";
    fs::create_directories(bin);
    fs::create_directories(folder_);
    writeFile(bin / "osascript", kRecorderScript);
    // owner_all replaces the permissions, making the script executable by the owner only.
    fs::permissions(bin / "osascript", fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    setEnvironment("PATH", bin.string() + ":" + (path != nullptr ? path : "/usr/bin:/bin"));
}

void RecordingOsascript::reply(const std::string& standardOutput, const std::string& standardError,
                               int status) const {
    // Each file is overwritten, so a reply holds for every later run until replaced; before any
    // reply the recorder prints nothing and exits 0.
    writeFile(folder_ / "stdout", standardOutput);
    writeFile(folder_ / "stderr", standardError);
    writeFile(folder_ / "status", std::to_string(status));
}

std::vector<std::string> RecordingOsascript::scripts() const {
    return recorded(folder_, "script-");
}

// Each entry is one run's arguments joined by spaces, with a trailing newline.
std::vector<std::string> RecordingOsascript::arguments() const {
    return recorded(folder_, "args-");
}

Library::Library(const fs::path& folder) {
    // The counter is shared by every Library in the process, so copies get distinct names such as
    // libtypehostmac-0.so and libtypehostmac-1.so and dlopen loads each as a new library instead
    // of returning an existing handle.
    static std::atomic<int> copies{0};
    const auto copy = folder / ("libtypehostmac-" + std::to_string(copies++) + ".so");
    fs::copy_file(libraryFile(), copy);
    // RTLD_NOW resolves all symbols at load, so a missing dependency fails here; RTLD_LOCAL keeps
    // this copy's symbols from being used by later copies.
    handle_ = ::dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        throw std::runtime_error(std::string("dlopen: ") + ::dlerror());
    }
}

// Left loaded: a reply scheduled on the main loop may still run code of the library.
Library::~Library() = default;

template <typename Function>
Function Library::symbol(const char* name) const {
    // Looked up on every call; an absent export throws with its name instead of leading to a call
    // through a null pointer.
    void* address = ::dlsym(handle_, name);
    if (address == nullptr) {
        throw std::runtime_error(std::string("missing export ") + name);
    }
    return reinterpret_cast<Function>(address);
}

std::optional<std::string> Library::copied(const char* reply) const {
    return reply != nullptr ? std::optional<std::string>(reply) : std::nullopt;
}

// Each call runs inside a pool, and its reply is copied before the pool drains.
template <typename Call>
std::optional<std::string> Library::inPool(Call&& call) const {
    void* pool = symbol<void* (*)()>("typehostMacAutoreleasePoolPush")();
    auto reply = copied(call());
    symbol<void (*)(void*)>("typehostMacAutoreleasePoolPop")(pool);
    return reply;
}

// The lambda captures the arguments by reference, which is fine because inPool runs it before
// returning.
std::optional<std::string> Library::applyFont(const char* fontNameInfo, const char* appTag) const {
    return inPool(
        [&] { return symbol<decltype(&::applyFont)>("applyFont")(fontNameInfo, appTag); });
}

std::optional<std::string> Library::applyFont0(const char* fontName, const char* appTag) const {
    return inPool([&] { return symbol<decltype(&::applyFont0)>("applyFont0")(fontName, appTag); });
}

std::optional<std::string> Library::checkSIPforAppIdentifier(const char* bundleIdentifier) const {
    return inPool([&] {
        // The identifier is passed as a library string object and the answer, also a string
        // object, is turned into a C string inside the pool so it is copied before the pool is
        // popped.
        auto* identifier = symbol<decltype(&::typehostMacStringWithUTF8String)>(
            "typehostMacStringWithUTF8String")(bundleIdentifier);
        return utf8(
            symbol<decltype(&::checkSIPforAppIdentifier)>("checkSIPforAppIdentifier")(identifier));
    });
}

std::optional<std::string> Library::test() const {
    return inPool([&] { return utf8(symbol<decltype(&::test)>("test")()); });
}

const char* Library::utf8(TypehostMacString* string) const {
    return symbol<decltype(&::typehostMacStringUTF8String)>("typehostMacStringUTF8String")(string);
}

void setEnvironment(const char* name, const std::string& value) {
    ::setenv(name, value.c_str(), 1);
}

void unsetEnvironment(const char* name) {
    ::unsetenv(name);
}

void setLanguage(const std::string& lang) {
    // Each of these would take precedence over LANG for message language, so they are removed
    // first.
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) {
        unsetEnvironment(name);
    }
    setEnvironment("LANG", lang);
}

fs::path fakeApplicationExecutable() {
    return TYPEHOSTMAC_TEST_FAKE_APPLICATION;
}
fs::path libraryFile() {
    return TYPEHOSTMAC_TEST_LIBRARY;
}

}  // namespace applytest
