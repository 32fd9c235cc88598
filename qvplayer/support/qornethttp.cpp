#include "support/qornethttp.h"

#include "support/ansi_text.h"
#include "support/post_address.h"
#include "support/qorstr.h"
#include "support/utf8_text.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <ostream>
#include <random>
#include <system_error>

namespace qvplayer::support {

namespace {

constexpr const char* kUserAgent = "qornethttp";
constexpr long kMaxRedirects = 20;
// The header query of the original fills a 65,536-byte buffer of UTF-16 text; a bigger block
// cannot be read and leaves the previous one in place.
constexpr std::size_t kHeaderBlockLimit = 65536 / 2 - 1;

bool SameNameIgnoringAsciiCase(std::string_view a, std::string_view b) {
    const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [&](char x, char y) { return fold(x) == fold(y); });
}

// Replaces the value of the first entry with the same name (keeping its place and spelling), or
// appends a new entry.
void Upsert(fdts& list, std::string title, std::string text) {
    const auto found = std::find_if(list.begin(), list.end(), [&](const fdt& entry) {
        return SameNameIgnoringAsciiCase(entry.title, title);
    });
    if (found != list.end()) {
        found->text = std::move(text);
    } else {
        list.push_back({std::move(title), std::move(text)});
    }
}

// Each entry as title, `between`, text; the entries separated by `separator`.
std::string Join(const fdts& list, std::string_view between, std::string_view separator) {
    std::string text;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i > 0) {
            text += separator;
        }
        text.append(list[i].title).append(between).append(list[i].text);
    }
    return text;
}

std::string_view TrimControlAndSpace(std::string_view s) {
    const auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    while (!s.empty() && isBlank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && isBlank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

bool HasHeader(const curl_slist* list, std::string_view name) {
    for (; list != nullptr; list = list->next) {
        const std::string_view line = list->data;
        const std::size_t colon = line.find_first_of(":;");
        if (colon != std::string_view::npos &&
            SameNameIgnoringAsciiCase(line.substr(0, colon), name)) {
            return true;
        }
    }
    return false;
}

void Append(CurlList& list, const std::string& line) {
    curl_slist* grown = curl_slist_append(list.get(), line.c_str());
    if (grown != nullptr) {
        static_cast<void>(list.release());
        list.reset(grown);
    }
}

void InitialiseCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::mt19937& RandomGenerator() {
    // Seeded from the clock, like the program's general generator.
    thread_local std::mt19937 generator(static_cast<std::mt19937::result_type>(
        std::chrono::system_clock::now().time_since_epoch().count()));
    return generator;
}

}  // namespace

Tqorhttp::Tqorhttp() {
    InitialiseCurlOnce();
    hInt.reset(curl_easy_init());
    if (!hInt) {
        return;  // every request then yields an empty result
    }
    CURL* root = hInt.get();
    curl_easy_setopt(root, CURLOPT_USERAGENT, kUserAgent);
    curl_easy_setopt(root, CURLOPT_PROXY, "");  // direct access, whatever the environment says
    curl_easy_setopt(root, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(root, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(root, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(root, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(root, CURLOPT_PATH_AS_IS, 1L);  // the path goes out as the caller wrote it
    curl_easy_setopt(root, CURLOPT_MAXREDIRS, kMaxRedirects);
}

Tqorhttp::~Tqorhttp() = default;

std::string Tqorhttp::joinheads() const {
    return Join(fhead, ":", "\r\n");
}

std::string Tqorhttp::getcookies() const {
    return Join(fcookie, "=", ";");
}

std::string Tqorhttp::getturnhead() const {
    return turnhead;
}

std::string Tqorhttp::findsetcookies(const std::string& h) {
    std::string result;
    std::string rest = h;
    while (rest.find("Set-Cookie:") != std::string::npos) {
        auto pieces = betweenstr(rest, "Set-Cookie:", "\r");
        if (!result.empty()) {
            result += ';';
        }
        result += pieces.between;
        rest = std::move(pieces.rest);
    }
    return result;
}

void Tqorhttp::parsecookies(const std::string& s) {
    for (auto& piece : splitstr(s, U';')) {
        const std::size_t equals = piece.find('=');
        if (equals == std::string::npos) {
            Upsert(fcookie, std::string(), std::move(piece));
        } else {
            Upsert(fcookie, piece.substr(0, equals), piece.substr(equals + 1));
        }
    }
}

void Tqorhttp::addcookies(const std::string& cks) {
    parsecookies(cks);
}

void Tqorhttp::addheads(const std::string& hds) {
    for (const auto& rawLine : splitstr(hds, U'\r')) {
        const std::string_view line = TrimControlAndSpace(rawLine);
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) {
            continue;
        }
        Upsert(fhead, std::string(line.substr(0, colon)), std::string(line.substr(colon + 1)));
    }
}

void Tqorhttp::weizhaoIP(const std::string& ip) {
    std::string address = ip;
    if (address.empty()) {
        auto& random = RandomGenerator();
        std::uniform_int_distribution<int> first(1, 165);
        std::uniform_int_distribution<int> other(0, 253);
        const int a = first(random);
        const int b = other(random);
        const int c = other(random);
        const int d = other(random);
        std::array<char, 32> text{};
        std::snprintf(text.data(), text.size(), "%.3d.%.3d.%.3d.%.3d", a, b, c, d);
        address = text.data();
    }
    addheads("X-Forwarded-For:" + address);
}

void Tqorhttp::clearcookies() {
    fcookie.clear();
}

void Tqorhttp::clearheads() {
    fhead.clear();
}

bool Tqorhttp::setconnectouttime(std::uint32_t tm) {
    return hInt && curl_easy_setopt(hInt.get(), CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(tm)) ==
                       CURLE_OK;
}

bool Tqorhttp::setsendouttime(std::uint32_t tm) {
    silence_.send = std::chrono::milliseconds(tm);
    return true;
}

bool Tqorhttp::setaccectouttime(std::uint32_t tm) {
    silence_.receive = std::chrono::milliseconds(tm);
    return true;
}

CurlList Tqorhttp::ExtraHeaders(bool isPost) const {
    CurlList list;
    // The header text, then the cookie line; libcurl takes the block as separate lines.
    std::string block = joinheads();
    if (const std::string cookies = getcookies(); !cookies.empty()) {
        block += "\r\nCookie:" + cookies;
    }
    for (auto& line : splitstr(block, U'\r')) {
        if (line.starts_with('\n')) {
            line.erase(0, 1);
        }
        if (line.empty()) {
            continue;
        }
        // libcurl reads "Name:" alone as "do not send Name"; "Name;" sends it with no value.
        if (line.find(':') == line.size() - 1) {
            line.back() = ';';
        }
        Append(list, line);
    }
    // Switch off the headers libcurl would add of its own accord.
    for (const char* name : {"Accept", "Expect", "Content-Type"}) {
        if ((isPost || std::string_view(name) == "Accept") && !HasHeader(list.get(), name)) {
            Append(list, std::string(name) + ":");
        }
    }
    return list;
}

CurlEasy Tqorhttp::NewRequest() const {
    return CurlEasy(hInt ? curl_easy_duphandle(hInt.get()) : nullptr);
}

void Tqorhttp::TakeHeaders(const TransferOutcome& outcome) {
    if (!outcome.headerBlock || outcome.headerBlock->size() > kHeaderBlockLimit) {
        return;
    }
    turnhead = *outcome.headerBlock;
    if (const std::string cookies = findsetcookies(turnhead); !cookies.empty()) {
        parsecookies(cookies);
    }
}

std::string Tqorhttp::BodyText(const std::string& bytes) const {
    return htmlutf8 ? DecodeUtf8Lossy(bytes) : AnsiToUtf8(bytes);
}

std::string Tqorhttp::Get(const std::string& url) {
    hurl = NewRequest();
    if (!hurl) {
        return {};
    }
    const CurlList headers = ExtraHeaders(false);
    curl_easy_setopt(hurl.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(hurl.get(), CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(hurl.get(), CURLOPT_FOLLOWLOCATION, cantiaozhuan ? 1L : 0L);
    TransferOutcome outcome = PerformTransfer(hurl.get(), silence_, 0);
    hurl.reset();
    TakeHeaders(outcome);
    return outcome.completed ? std::move(outcome.body) : std::string();
}

std::string Tqorhttp::Post(const std::string& url, const std::string& postdata) {
    const auto address = SplitPostAddress(url);
    const CurlEasy request = NewRequest();
    if (!address || !request) {
        return {};
    }
    const std::string body = postdatautf8 ? postdata : Utf8ToAnsi(postdata);
    const std::string location = std::string(address->secure ? "https://" : "http://") +
                                 address->host + ":" + std::to_string(address->port) +
                                 address->target;
    const CurlList headers = ExtraHeaders(true);
    CURL* handle = request.get();
    curl_easy_setopt(handle, CURLOPT_URL, location.c_str());
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, cantiaozhuan ? 1L : 0L);
    curl_easy_setopt(handle, CURLOPT_POST, 1L);
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    TransferOutcome outcome = PerformTransfer(handle, silence_, body.size());
    TakeHeaders(outcome);
    return outcome.completed ? std::move(outcome.body) : std::string();
}

std::string Tqorhttp::get(const std::string& url) {
    return BodyText(Get(url));
}

void Tqorhttp::get(const std::string& url, std::ostream& stm) {
    const std::string bytes = Get(url);
    stm.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void Tqorhttp::getfile(const std::string& url, const std::filesystem::path& svfilename) {
    const std::string bytes = Get(url);
    std::ofstream file(svfilename, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file) {
        throw std::filesystem::filesystem_error("cannot write file", svfilename,
                                                std::make_error_code(std::errc::io_error));
    }
}

std::string Tqorhttp::post(const std::string& url, const std::string& postdata) {
    return BodyText(Post(url, postdata));
}

void Tqorhttp::post(const std::string& url, const std::string& postdata, std::ostream& stm) {
    const std::string bytes = Post(url, postdata);
    stm.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace qvplayer::support
