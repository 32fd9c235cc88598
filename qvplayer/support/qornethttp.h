#pragma once

// Tqorhttp: a small blocking HTTP client on libcurl. Texts are UTF-8. What goes on the wire is
// exactly: the request line, Host, "User-Agent: qornethttp", the caller's headers in the order
// they were first added, the cookie line, and for a POST its Content-Length. No operation raises
// a network failure: it yields an empty result instead.

#include "support/curl_transfer.h"

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace qvplayer::support {

// One named value: a header (name, everything after the first colon) or a cookie.
struct fdt {
    std::string title;
    std::string text;
};
using fdts = std::vector<fdt>;

class Tqorhttp {
public:
    // Create: both lists empty, all switches off.
    Tqorhttp();
    // free
    ~Tqorhttp();
    Tqorhttp(const Tqorhttp&) = delete;
    Tqorhttp& operator=(const Tqorhttp&) = delete;
    Tqorhttp(Tqorhttp&&) = delete;
    Tqorhttp& operator=(Tqorhttp&&) = delete;

    // GET; the body decoded as text (UTF-8 when `htmlutf8`, else the system code page).
    std::string get(const std::string& url);
    // GET; the body bytes written to `stm` at its current position, only when the whole reply
    // arrived.
    void get(const std::string& url, std::ostream& stm);
    // GET; the body saved as `svfilename`, created or replaced (empty when the request failed).
    // Raises std::filesystem::filesystem_error when the file cannot be written.
    void getfile(const std::string& url, const std::filesystem::path& svfilename);
    // POST of `postdata` (UTF-8 when `postdatautf8`, else the system code page).
    std::string post(const std::string& url, const std::string& postdata);
    void post(const std::string& url, const std::string& postdata, std::ostream& stm);

    // The jar as "name=value" pairs joined by ";".
    [[nodiscard]] std::string getcookies() const;
    // The raw header block of the latest reply whose headers arrived.
    [[nodiscard]] std::string getturnhead() const;
    // Header lines separated by CR LF, each "name:value"; adds or replaces by name.
    void addheads(const std::string& hds);
    // Sets "X-Forwarded-For" to `ip`, or to a random address when `ip` is empty.
    void weizhaoIP(const std::string& ip);
    // "name=value" pairs separated by ";"; adds or replaces by name.
    void addcookies(const std::string& cks);
    void clearcookies();
    void clearheads();
    // Time-outs in milliseconds, for every later request; 0 means no limit of this object's own.
    // The send and receive time-outs end a request once no byte has moved in that direction for
    // that long.
    bool setconnectouttime(std::uint32_t tm);
    bool setsendouttime(std::uint32_t tm);
    bool setaccectouttime(std::uint32_t tm);

private:
    [[nodiscard]] std::string joinheads() const;
    [[nodiscard]] static std::string findsetcookies(const std::string& h);
    void parsecookies(const std::string& s);

    [[nodiscard]] CurlList ExtraHeaders(bool isPost) const;
    [[nodiscard]] CurlEasy NewRequest() const;
    std::string Get(const std::string& url);
    std::string Post(const std::string& url, const std::string& postdata);
    void TakeHeaders(const TransferOutcome& outcome);
    [[nodiscard]] std::string BodyText(const std::string& bytes) const;

    fdts fhead;
    fdts fcookie;
    CurlEasy hInt;  // carries the agent, the connect time-out and the connection rules
    CurlEasy hurl;  // the GET in progress
    std::string turnhead;

public:
    bool htmlutf8 = false;
    bool cantiaozhuan = false;
    bool postdatautf8 = false;

private:
    SilenceTimeouts silence_;
};

}  // namespace qvplayer::support
