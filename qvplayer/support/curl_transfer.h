#pragma once

// One HTTP exchange on a libcurl handle, with time-outs that measure silence rather than total
// duration: the send time-out runs while the request is going out, the receive time-out while the
// reply is awaited or coming in, and each restarts whenever a byte moves in its direction.

#include <curl/curl.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace qvplayer::support {

struct CurlEasyDeleter {
    void operator()(CURL* handle) const noexcept { curl_easy_cleanup(handle); }
};
using CurlEasy = std::unique_ptr<CURL, CurlEasyDeleter>;

struct CurlListDeleter {
    void operator()(curl_slist* list) const noexcept { curl_slist_free_all(list); }
};
using CurlList = std::unique_ptr<curl_slist, CurlListDeleter>;

struct SilenceTimeouts {
    std::chrono::milliseconds send{0};     // 0: no limit
    std::chrono::milliseconds receive{0};  // 0: no limit
};

struct TransferOutcome {
    bool completed = false;  // the whole reply arrived
    std::string body;
    // The raw header block of the last reply whose headers arrived in full, each line ended by
    // CR LF and the block by an empty line; absent when none did.
    std::optional<std::string> headerBlock;
};

// Runs the request prepared on `request` (URL, method, headers). `uploadSize` is the number of
// body bytes the request sends, so the exchange knows when sending has ended.
[[nodiscard]] TransferOutcome PerformTransfer(CURL* request, SilenceTimeouts timeouts,
                                              std::uint64_t uploadSize);

}  // namespace qvplayer::support
