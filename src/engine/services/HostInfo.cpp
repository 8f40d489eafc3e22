/*
 * Builds the device description from a few small text files under a given root and from uname.
 * Every piece passes through Clean, and an unreadable file comes back as empty text, which makes
 * the next source take over. The files follow the root argument, while uname describes the running
 * machine whatever the root is.
 */
#include "engine/services/HostInfo.h"

#include <sys/utsname.h>

#include <fstream>
#include <sstream>

namespace engine {

namespace {

// At most `limit` bytes of printable text, trimmed, never cut inside a UTF-8 sequence.
std::string Clean(const std::string& s, size_t limit = HOST_INFO_MAX_LENGTH) {
    std::string out;
    for (unsigned char c : s) out += (c < 0x20 || c == 0x7F) ? ' ' : static_cast<char>(c);
    size_t b = out.find_first_not_of(' '), e = out.find_last_not_of(' ');
    out = b == std::string::npos ? std::string() : out.substr(b, e - b + 1);
    if (out.size() > limit) {
        // out[cut] is the first byte to be dropped. If a three-byte character fills bytes 119 to
        // 121 and the limit is 120, the cut steps back to 119 and the whole character goes.
        size_t cut = limit;
        while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
        out.resize(cut);
    }
    return out;
}

std::string ReadSmall(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) return {};
    // A file shorter than the buffer sets the stream's fail state but still delivers its bytes, so
    // gcount decides the length.
    std::string text(4096, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    return text;
}

std::string FirstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

}  // namespace

std::string OsReleaseName(const std::string& text) {
    std::string pretty, name;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        // The size check keeps a lone quote from counting as both the opening and the closing one.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        if (key == "PRETTY_NAME")
            pretty = value;
        else if (key == "NAME")
            name = value;
    }
    return Clean(pretty.empty() ? name : pretty);
}

SystemInfo ReadHostSystemInfo(const std::filesystem::path& root) {
    SystemInfo info;
    info.deviceType = "Desktop";
    utsname u{};
    bool haveUname = ::uname(&u) == 0;
    std::string vendor = Clean(FirstLine(ReadSmall(root / "sys/class/dmi/id/sys_vendor")));
    std::string product = Clean(FirstLine(ReadSmall(root / "sys/class/dmi/id/product_name")));
    std::string model = vendor.empty() ? product : product.empty() ? vendor : vendor + " " + product;
    if (model.empty() && haveUname) model = u.machine;
    // Vendor and product may each fill the limit, so the joined text is cut again.
    info.deviceModel = Clean(model);

    std::string release = ReadSmall(root / "etc/os-release");
    if (release.empty()) release = ReadSmall(root / "usr/lib/os-release");
    std::string distribution = OsReleaseName(release);
    std::string kernel = haveUname ? std::string(u.sysname) + " " + u.release : std::string();
    info.operatingSystem = Clean(distribution.empty() ? kernel
                                 : kernel.empty()     ? distribution
                                                      : distribution + " (" + kernel + ")");
    return info;
}

}  // namespace engine
