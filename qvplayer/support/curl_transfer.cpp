#include "support/curl_transfer.h"

#include <algorithm>
#include <string_view>

namespace qvplayer::support {

namespace {

using Clock = std::chrono::steady_clock;

struct CurlMultiDeleter {
    void operator()(CURLM* handle) const noexcept { curl_multi_cleanup(handle); }
};
using CurlMulti = std::unique_ptr<CURLM, CurlMultiDeleter>;

class Exchange {
public:
    Exchange(CURL* request, std::uint64_t uploadSize)
        : request_(request), uploadSize_(uploadSize), bodySize_(uploadSize) {}

    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* self) {
        static_cast<Exchange*>(self)->AddHeaderLine(std::string_view(data, size * count));
        return size * count;
    }

    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* self) {
        auto& exchange = *static_cast<Exchange*>(self);
        exchange.outcome_.body.append(data, size * count);
        exchange.lastReceived_ = Clock::now();
        return size * count;
    }

    // Called once the connection stands and the request is about to go out (again for each
    // redirect that is followed).
    static int OnRequestStart(void* self, char* /*remoteIp*/, char* /*localIp*/, int /*remotePort*/,
                              int /*localPort*/) {
        auto& exchange = *static_cast<Exchange*>(self);
        exchange.requestStarted_ = Clock::now();
        exchange.lastSent_ = *exchange.requestStarted_;
        exchange.sentSoFar_ = 0;
        exchange.sendingEnded_.reset();
        // A followed redirect may turn the request into a GET, which sends no body.
        const char* method = nullptr;
        curl_easy_getinfo(exchange.request_, CURLINFO_EFFECTIVE_METHOD, &method);
        exchange.uploadSize_ =
            method != nullptr && std::string_view(method) == "POST" ? exchange.bodySize_ : 0;
        return CURL_PREREQFUNC_OK;
    }

    // How long the exchange may still stay silent before it must be given up; nullopt when no
    // time-out applies yet. Zero or less means: give up now.
    [[nodiscard]] std::optional<Clock::duration> RemainingSilence(SilenceTimeouts timeouts) {
        if (!requestStarted_) {
            return std::nullopt;  // still connecting: the connect time-out governs
        }
        const auto now = Clock::now();
        curl_off_t uploaded = 0;
        curl_easy_getinfo(request_, CURLINFO_SIZE_UPLOAD_T, &uploaded);
        if (static_cast<std::uint64_t>(uploaded) != sentSoFar_) {
            sentSoFar_ = static_cast<std::uint64_t>(uploaded);
            lastSent_ = now;
        }
        if (sentSoFar_ < uploadSize_) {
            if (timeouts.send.count() == 0) {
                return std::nullopt;
            }
            return lastSent_ + timeouts.send - now;
        }
        if (!sendingEnded_) {
            sendingEnded_ = now;
        }
        if (timeouts.receive.count() == 0) {
            return std::nullopt;
        }
        const auto quietSince = std::max(*sendingEnded_, lastReceived_);
        return quietSince + timeouts.receive - now;
    }

    TransferOutcome& Outcome() { return outcome_; }

private:
    void AddHeaderLine(std::string_view line) {
        lastReceived_ = Clock::now();
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
            line.remove_suffix(1);
        }
        if (line.starts_with("HTTP/")) {
            block_.clear();  // a new reply (after an interim one or a redirect) starts
        }
        block_.append(line).append("\r\n");
        if (line.empty()) {
            outcome_.headerBlock = block_;
            block_.clear();
        }
    }

    CURL* request_;
    std::uint64_t uploadSize_;
    std::uint64_t bodySize_;
    std::uint64_t sentSoFar_ = 0;
    std::optional<Clock::time_point> requestStarted_;
    std::optional<Clock::time_point> sendingEnded_;
    Clock::time_point lastSent_{};
    Clock::time_point lastReceived_{};
    std::string block_;
    TransferOutcome outcome_;
};

}  // namespace

TransferOutcome PerformTransfer(CURL* request, SilenceTimeouts timeouts, std::uint64_t uploadSize) {
    Exchange exchange(request, uploadSize);
    curl_easy_setopt(request, CURLOPT_HEADERFUNCTION, &Exchange::OnHeader);
    curl_easy_setopt(request, CURLOPT_HEADERDATA, &exchange);
    curl_easy_setopt(request, CURLOPT_WRITEFUNCTION, &Exchange::OnBody);
    curl_easy_setopt(request, CURLOPT_WRITEDATA, &exchange);
    curl_easy_setopt(request, CURLOPT_PREREQFUNCTION, &Exchange::OnRequestStart);
    curl_easy_setopt(request, CURLOPT_PREREQDATA, &exchange);

    const CurlMulti multi(curl_multi_init());
    if (!multi || curl_multi_add_handle(multi.get(), request) != CURLM_OK) {
        return std::move(exchange.Outcome());
    }
    // The multi interface lets this loop wake exactly when a silence time-out falls due.
    bool gaveUp = false;
    for (int running = 1; running != 0;) {
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
            gaveUp = true;
            break;
        }
        if (running == 0) {
            break;
        }
        auto wait = std::chrono::milliseconds(1000);
        if (const auto remaining = exchange.RemainingSilence(timeouts)) {
            if (*remaining <= Clock::duration::zero()) {
                gaveUp = true;
                break;
            }
            wait = std::min(wait, std::chrono::ceil<std::chrono::milliseconds>(*remaining));
        }
        curl_multi_poll(multi.get(), nullptr, 0, static_cast<int>(wait.count()), nullptr);
    }
    bool succeeded = false;
    if (!gaveUp) {
        int left = 0;
        while (const CURLMsg* message = curl_multi_info_read(multi.get(), &left)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == request) {
                succeeded = message->data.result == CURLE_OK;
            }
        }
    }
    curl_multi_remove_handle(multi.get(), request);
    auto& outcome = exchange.Outcome();
    outcome.completed = succeeded;
    return std::move(outcome);
}

}  // namespace qvplayer::support
