/*
 * Builds a private environment for each test process and loads the library into it with dlopen, so
 * tests call its exports exactly as a host would. testRoot creates the temporary folder once, and
 * every other path helper derives from it. library() runs load() once, and load() must set HOME,
 * the XDG variables, FC_LANG and FONTCONFIG_FILE before dlopen so that both the library and any
 * child process see only the temporary folders. commandOutput calls library() first for the same
 * reason. The remaining helpers copy replies, list the files fontconfig reports and capture
 * standard error.
 */
#include "HostLibrary.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace typehostmac::test {
namespace fs = std::filesystem;
namespace {

// mkdtemp replaces the XXXXXX in place, which is why the pattern is kept in a mutable string; a
// failure throws, so no test runs without a root.
fs::path makeRoot() {
    std::string pattern = (fs::temp_directory_path() / "typehostmac-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    return pattern;
}

// Creates the parent folders first; write errors are not reported.
void writeFile(const fs::path& path, const std::string& content) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << content;
}

// Removes the temporary folder when the test program ends.
class RootCleanup : public testing::Environment {
public:
    // Errors go to an error_code, so a failed removal at program end throws nothing.
    void TearDown() override {
        if (!testRoot().empty()) {
            std::error_code ignored;
            fs::remove_all(testRoot(), ignored);
        }
    }
};

// A missing export throws at load time rather than leaving a null pointer to crash a later test.
template <typename Function>
Function symbol(void* handle, const char* name) {
    void* address = dlsym(handle, name);
    if (address == nullptr) {
        throw std::runtime_error(std::string("missing export ") + name);
    }
    return reinterpret_cast<Function>(address);
}

HostLibrary load() {
    const fs::path& root = testRoot();
    setenv("HOME", (root / "home").c_str(), 1);
    setenv("XDG_DATA_HOME", dataHome().c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", runtimeHome().c_str(), 1);
    // Display names in Chinese where a font has one; English family and style names regardless.
    setenv("FC_LANG", "zh-cn", 1);
    fs::create_directories(root / "home");
    fs::create_directories(runtimeHome());
    // The runtime folder is given mode 0700 (owner only), as the XDG base directory rules require.
    fs::permissions(runtimeHome(), fs::perms::owner_all, fs::perm_options::replace);
    fs::create_directories(systemFonts());
    // The two faces of the private system folder; the folder is new, so copy_file finds no
    // existing file.
    for (const char* name : {"QuollTestSerif-Regular.ttf", "QuollTestKai-Regular.ttf"}) {
        fs::copy_file(testFont(name), systemFonts() / name);
    }
    // No fonts of the machine: only the private system folder, the user's folder and whatever
    // the user's conf.d adds (the library's session folder).
    const fs::path config = root / "fonts.conf";
    // prefix="xdg" resolves the font folder against XDG_DATA_HOME, the cache against
    // XDG_CACHE_HOME and conf.d against XDG_CONFIG_HOME, all of which point into the root.
    writeFile(config,
              "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
              "<fontconfig>\n"
              "  <dir>" +
                  systemFonts().string() +
                  "</dir>\n"
                  "  <dir prefix=\"xdg\">fonts</dir>\n"
                  "  <cachedir prefix=\"xdg\">fontconfig</cachedir>\n"
                  "  <include ignore_missing=\"yes\" prefix=\"xdg\">fontconfig/conf.d</include>\n"
                  "</fontconfig>\n");
    // Makes fontconfig read this file instead of the machine's configuration, so the machine's own
    // fonts never appear.
    setenv("FONTCONFIG_FILE", config.c_str(), 1);

    // RTLD_NOW makes an unresolved reference fail here instead of at first call; RTLD_LOCAL keeps
    // the library's symbols out of the global namespace.
    void* handle = dlopen(TYPEHOSTMAC_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        throw std::runtime_error(std::string("dlopen: ") + dlerror());
    }
    // Registered exactly once, because load() runs only once.
    testing::AddGlobalTestEnvironment(new RootCleanup);  // gtest owns environments
    // Every function pointer is resolved by its exported name, and the designated initializers
    // follow the struct's member order.
    return HostLibrary{
        .getSyncPath = symbol<decltype(&::getSyncPath)>(handle, "getSyncPath"),
        .getSyncPath1 = symbol<decltype(&::getSyncPath1)>(handle, "getSyncPath1"),
        .loadFontsByFilesToSession =
            symbol<decltype(&::loadFontsByFilesToSession)>(handle, "loadFontsByFilesToSession"),
        .loadFontsByFiles = symbol<decltype(&::loadFontsByFiles)>(handle, "loadFontsByFiles"),
        .unloadFontsByFilesFromSession = symbol<decltype(&::unloadFontsByFilesFromSession)>(
            handle, "unloadFontsByFilesFromSession"),
        .unloadFontsByFiles = symbol<decltype(&::unloadFontsByFiles)>(handle, "unloadFontsByFiles"),
        .loadFontByFileToSession =
            symbol<decltype(&::loadFontByFileToSession)>(handle, "loadFontByFileToSession"),
        .loadFontByFile = symbol<decltype(&::loadFontByFile)>(handle, "loadFontByFile"),
        .unloadFontByFileFromSession =
            symbol<decltype(&::unloadFontByFileFromSession)>(handle, "unloadFontByFileFromSession"),
        .unloadFontByFile = symbol<decltype(&::unloadFontByFile)>(handle, "unloadFontByFile"),
        .getSystemFontFamilies =
            symbol<decltype(&::getSystemFontFamilies)>(handle, "getSystemFontFamilies"),
        .getDiskSn = symbol<decltype(&::getDiskSn)>(handle, "getDiskSn"),
        .poolPush = symbol<decltype(&::typehostMacAutoreleasePoolPush)>(
            handle, "typehostMacAutoreleasePoolPush"),
        .poolPop = symbol<decltype(&::typehostMacAutoreleasePoolPop)>(
            handle, "typehostMacAutoreleasePoolPop"),
        .stringWithUTF8String = symbol<decltype(&::typehostMacStringWithUTF8String)>(
            handle, "typehostMacStringWithUTF8String"),
        .stringUTF8String =
            symbol<decltype(&::typehostMacStringUTF8String)>(handle, "typehostMacStringUTF8String"),
        .stringRetain =
            symbol<decltype(&::typehostMacStringRetain)>(handle, "typehostMacStringRetain"),
        .stringRelease =
            symbol<decltype(&::typehostMacStringRelease)>(handle, "typehostMacStringRelease"),
        .handle = handle,
    };
}

}  // namespace

// A function-local static, so the folder is made on first use and its initialization is
// thread-safe.
const fs::path& testRoot() {
    static const fs::path root = makeRoot();
    return root;
}

fs::path dataHome() {
    return testRoot() / "data";
}

fs::path runtimeHome() {
    return testRoot() / "runtime";
}

fs::path systemFonts() {
    return testRoot() / "system-fonts";
}

// Even when first called from several threads at once, the environment setup and dlopen run only
// once.
const HostLibrary& library() {
    static const HostLibrary loaded = load();
    return loaded;
}

fs::path testFont(const std::string& name) {
    return fs::path(TYPEHOSTMAC_TEST_FONTS) / name;
}

// overwrite_existing lets a test reuse a user name without copy_file throwing.
fs::path syncFolderWith(const std::string& user, const std::vector<std::string>& fonts) {
    const auto& lib = library();
    const fs::path folder = copied(lib.getSyncPath(user.c_str())).value_or("");
    for (const auto& name : fonts) {
        fs::copy_file(testFont(name), folder / name, fs::copy_options::overwrite_existing);
    }
    return folder;
}

std::string fileURL(const fs::path& path) {
    std::string url = "file://";
    for (const char c : path.string()) {
        url += c == ' ' ? std::string("%20") : std::string(1, c);
    }
    return url;
}

// Copies at once, so a test never depends on how long the library keeps the reply alive.
std::optional<std::string> copied(const char* reply) {
    return reply == nullptr ? std::nullopt : std::optional<std::string>(reply);
}

// Reads the object through the library's own accessor, which gives null for a null object (tested
// in ExportTableTest); the char* overload then returns nullopt.
std::optional<std::string> copied(const TypehostMacString* reply) {
    return copied(library().stringUTF8String(reply));
}

std::string commandOutput(const std::string& command) {
    // Ensures the environment variables are set before the child process inherits them.
    library();  // the environment of the child is the one the library runs with
    // pclose as the deleter closes the pipe and waits for the child; if popen fails, the result is
    // an empty string.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string output;
    if (!pipe) {
        return output;
    }
    std::array<char, 4096> buffer{};
    // Reads in 4096-byte chunks until fread returns 0 at end of output.
    while (const std::size_t count = fread(buffer.data(), 1, buffer.size(), pipe.get())) {
        output.append(buffer.data(), count);
    }
    return output;
}

std::vector<fs::path> filesListedByFcList() {
    std::istringstream lines(commandOutput("fc-list --format '%{file}\\n' 2>/dev/null"));
    std::vector<fs::path> files;
    for (std::string line; std::getline(lines, line);) {
        std::error_code error;
        // A link is replaced by its target as stored; if the is_symlink check fails, the line is
        // kept as it is.
        const fs::path file =
            fs::is_symlink(line, error) ? fs::read_symlink(line, error) : fs::path(line);
        files.push_back(file);
    }
    return files;
}

// The original standard error is saved with dup before any redirection; the file lives in the root
// and is named by process id.
StderrCapture::StderrCapture()
    : savedStderr_(dup(STDERR_FILENO)),
      file_(testRoot() / ("stderr-" + std::to_string(getpid()) + ".txt")) {
    // Flushing first sends already buffered output to the old destination instead of the capture.
    std::fflush(stderr);
    const int fd = open(file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // After dup2, STDERR_FILENO refers to the file on its own, so the temporary descriptor can be
    // closed.
    dup2(fd, STDERR_FILENO);
    close(fd);
}

StderrCapture::~StderrCapture() {
    finish();
}

// finished_ makes the restore happen only once; later calls, including the destructor's, only
// reread the file. O_TRUNC in the constructor ensures the file holds only this capture's output.
std::string StderrCapture::finish() {
    if (!finished_) {
        std::fflush(stderr);
        dup2(savedStderr_, STDERR_FILENO);
        close(savedStderr_);
        finished_ = true;
    }
    std::ifstream in(file_);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

}  // namespace typehostmac::test
