// Several host threads calling at once, with and without pools of their own.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>
#include <vector>

#include "HostLibrary.h"

namespace typehostmac::test {
namespace {
namespace fs = std::filesystem;

TEST(Concurrency, ThreadsActivateListAndIdentifyAtOnce) {
    const auto& lib = library();
    // Four threads, so two of them push a pool (i = 1 and 3) and two do not (i = 0 and 2).
    constexpr int kThreads = 4;
    std::vector<fs::path> folders;
    for (int i = 0; i < kThreads; ++i) {
        // Each thread gets its own sync folder holding two real fonts and one non-font, so threads
        // never load or unload the same files.
        folders.push_back(syncFolderWith(
            "thread" + std::to_string(i),
            {"QuollTestSans-Regular.ttf", "QuollTestSans-Bold.ttf", "not-a-font.ttf"}));
    }
    // Read once before any thread starts, because every round of every thread must reply with this
    // same value.
    const auto serial = copied(lib.getDiskSn());
    // One vector per thread, indexed by i, so threads write disjoint vectors and need no lock.
    std::vector<std::vector<std::optional<std::string>>> results(kThreads);
    {
        // The jthreads join when this block ends, so all results are complete before the checks
        // below read them.
        std::vector<std::jthread> threads;
        for (int i = 0; i < kThreads; ++i) {
            // i is captured by value so each thread keeps its own index, while results and lib are
            // shared by reference.
            threads.emplace_back([&, i] {
                const std::string user = "thread" + std::to_string(i);
                // Odd threads push a pool as a careful host does; even ones rely on the thread's
                // own.
                void* pool = (i % 2 == 1) ? lib.poolPush() : nullptr;
                auto& out = results[static_cast<std::size_t>(i)];
                for (int round = 0; round < 3; ++round) {
                    out.push_back(copied(lib.getSyncPath(user.c_str())));
                    out.push_back(copied(lib.loadFontsByFilesToSession(
                        "QuollTestSans-Regular.ttf|not-a-font.ttf|QuollTestSans-Bold.ttf",
                        user.c_str())));
                    // Reduced to "listed" when the system serif family is present, because the
                    // full list changes as other threads activate and deactivate their fonts.
                    const auto families = copied(lib.getSystemFontFamilies());
                    out.push_back(families &&
                                          families->find("Quoll Test Serif") != std::string::npos
                                      ? std::optional<std::string>("listed")
                                      : families);
                    out.push_back(copied(lib.unloadFontsByFilesFromSession(
                        "QuollTestSans-Regular.ttf|QuollTestSans-Bold.ttf", user.c_str())));
                    out.push_back(copied(lib.getDiskSn()));
                }
                // Only a thread that pushed a pool pops it, and only after all three rounds.
                if (pool != nullptr) {
                    lib.poolPop(pool);
                }
            });
        }
    }
    for (int i = 0; i < kThreads; ++i) {
        // Five expected replies per round, in the order of the five push_back calls; repeated
        // three times this gives 15 entries per thread.
        const std::vector<std::optional<std::string>> round = {
            folders[static_cast<std::size_t>(i)].string(), "fail:|1", "listed", "", serial};
        std::vector<std::optional<std::string>> expected;
        for (int r = 0; r < 3; ++r) {
            expected.insert(expected.end(), round.begin(), round.end());
        }
        EXPECT_EQ(results[static_cast<std::size_t>(i)], expected) << "thread " << i;
    }
}

}  // namespace
}  // namespace typehostmac::test
