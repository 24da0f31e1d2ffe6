// Port names are typed by hand into a small field, so each refusal names the part at fault.
#include "network_address.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace {

// Each prefix is kept in lower case, since only the name's letters are lowered when the two are
// compared.
struct Scheme {
    std::string_view prefix;
    NetworkKind kind;
};
constexpr std::array<Scheme, 3> Schemes{{{"rfc2217://", NetworkKind::ComPortControl},
                                         {"tcp://", NetworkKind::RawBytes},
                                         {"socket://", NetworkKind::RawBytes}}};

const Scheme* SchemeOf(const std::string& name)
{
    for (const Scheme& scheme : Schemes) {
        // Skipping a name shorter than the prefix keeps std::equal from reading past the name's
        // end.
        if (name.size() < scheme.prefix.size())
            continue;
        const bool same = std::equal(scheme.prefix.begin(), scheme.prefix.end(), name.begin(),
                                     [](char a, char b) {
                                         return a == std::tolower(static_cast<unsigned char>(b));
                                     });
        if (same)
            return &scheme;
    }
    return nullptr;
}

// Accepts one to five decimal digits with no sign or spaces, worth 1 to 65535: "00502" gives 502,
// "65536" passes the length check and fails the range, and five digits cannot overflow the
// unsigned sum.
bool ParsePort(std::string_view digits, uint16_t& port)
{
    if (digits.empty() || digits.size() > 5)
        return false;
    unsigned value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + unsigned(c - '0');
    }
    if (value == 0 || value > 65535)
        return false;
    port = uint16_t(value);
    return true;
}

}  // namespace

bool HasNetworkScheme(const std::string& name)
{
    return SchemeOf(name) != nullptr;
}

// On failure address is left as it was and problem says why; on success problem is left as it was.
bool ParseNetworkAddress(const std::string& name, NetworkAddress& address, std::string& problem)
{
    const Scheme* scheme = SchemeOf(name);
    if (!scheme) {
        problem = "A network port starts with rfc2217://, tcp:// or socket://.";
        return false;
    }
    std::string_view rest(name);
    rest.remove_prefix(scheme->prefix.size());
    // A trailing slash is how such names are often pasted from a browser or a manual.
    if (!rest.empty() && rest.back() == '/')
        rest.remove_suffix(1);

    std::string_view host;
    std::string_view port;
    // A bracketed host must have ':' right after ']': "[::1]:2217" gives close 3, host "::1" and
    // port "2217", while "[::1]" and "[::1]2217" are refused.
    if (!rest.empty() && rest.front() == '[') {
        const size_t close = rest.find(']');
        if (close == std::string_view::npos || close + 1 >= rest.size() || rest[close + 1] != ':') {
            problem = "An IPv6 address is written in brackets with the port after them, as "
                      "[::1]:2217.";
            return false;
        }
        host = rest.substr(1, close - 1);
        port = rest.substr(close + 2);
    } else {
        // The last colon splits host from port, so a colon left in the host means an unbracketed
        // IPv6 address, which is refused; "host:" leaves an empty port, which ParsePort refuses.
        const size_t colon = rest.rfind(':');
        if (colon == std::string_view::npos) {
            problem = "The network port has no port number: write HOST:PORT, as 192.168.1.20:2217.";
            return false;
        }
        host = rest.substr(0, colon);
        port = rest.substr(colon + 1);
        if (host.find(':') != std::string_view::npos) {
            problem = "An IPv6 address is written in brackets with the port after them, as "
                      "[::1]:2217.";
            return false;
        }
    }
    if (host.empty()) {
        problem = "The network port has no host before its port number.";
        return false;
    }
    // Only the characters are checked, not the form of a name or address; ':' and '%' let a
    // bracketed IPv6 host with a zone through.
    const bool hostReadable = std::all_of(host.begin(), host.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':' ||
               c == '_' || c == '%';
    });
    if (!hostReadable) {
        problem = "The network port's host \"" + std::string(host) +
                  "\" is not a name or an address.";
        return false;
    }
    uint16_t portNumber = 0;
    if (!ParsePort(port, portNumber)) {
        problem = "The network port's number \"" + std::string(port) +
                  "\" is not one from 1 to 65535.";
        return false;
    }
    address = NetworkAddress{scheme->kind, std::string(host), portNumber};
    return true;
}
