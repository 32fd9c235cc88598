/*
 * Reads a page file whole in binary mode and hands the bytes to the lossy UTF-8 decoder.
 */
#include "server/page_file.h"

#include "support/utf8_text.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace qvplayer::server {

std::string ReadPageText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        // errno is taken at once, before building the message can change it.
        const int error = errno;
        throw std::runtime_error("Cannot open file \"" + file.string() + "\". " +
                                 std::strerror(error));
    }
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Reaching the end sets eof and fail but not bad, so only a real read error raises here.
    if (in.bad()) {
        throw std::runtime_error("Cannot read file \"" + file.string() + "\".");
    }
    return support::DecodeUtf8Lossy(bytes);
}

}  // namespace qvplayer::server
