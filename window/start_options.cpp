// Numbers are read as tarnwell-cli reads them, so 012 is twelve and 0x25 is refused rather
// than read as something else; parity words take any case.
#include "start_options.h"

#include "decimal_text.h"
#include "main_layout.h"
#include "sensor_profiles.h"
#include "setting_text.h"

#include <climits>

namespace {

// Appended to the first refusal only, so the box gives what was wrong and then everything the
// window does take.
constexpr const char* Usage =
    "The window takes --port NAME, --address 1 to 247, --baud 1200, 2400, 4800, 9600, 19200 "
    "or 38400, and --parity None, Even or Odd.";

// Only a plain decimal that fits an int gives a value; any other kind ReadDecimal reports, or a
// number above INT_MAX, gives none, so the range checks below never see a wrapped value.
std::optional<int> Decimal(const std::string& text)
{
    const DecimalText read = ReadDecimal(text);
    if (read.kind != DecimalText::Kind::Number || read.value > INT_MAX)
        return std::nullopt;
    return static_cast<int>(read.value);
}

std::optional<int> BaudIndexOfText(const std::string& text)
{
    const std::optional<int> rate = Decimal(text);
    return rate ? BaudIndexOf(static_cast<unsigned>(*rate)) : std::nullopt;
}

// Takes one option's value into options; false when the value is not one it takes.
bool Take(const std::string& option, const std::string& value, StartOptions& options)
{
    if (option == "--port") {
        if (value.empty())
            return false;
        options.port = value;
        return true;
    }
    if (option == "--address") {
        const std::optional<int> address = Decimal(value);
        // Refused outside FirstAddress to LastAddress; options.address then keeps whatever an
        // earlier --address set.
        if (!address || *address < FirstAddress || *address > LastAddress)
            return false;
        options.address = address;
        return true;
    }
    // Only --baud and --parity get here, as ReadStartOptions turns any other option away first; an
    // unknown rate or parity word leaves the option as an earlier one set it.
    const std::optional<int> index =
        option == "--baud" ? BaudIndexOfText(value) : ParityIndexOf(value);
    if (index)
        (option == "--baud" ? options.baudIndex : options.parityIndex) = index;
    return index.has_value();
}

}  // namespace

StartOptions ReadStartOptions(std::span<const std::string> arguments, std::string& problem)
{
    problem.clear();
    StartOptions options;
    // Keeps the first problem only: with --baud 1234 --colour red, the box names the rate and not
    // the unknown option.
    const auto refuse = [&problem](std::string words) {
        if (problem.empty())
            problem = std::move(words) + " " + Usage;
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string option = arguments[i];
        std::optional<std::string> value;
        // --baud=9600 splits at its first '=' into option and value; an '=' in an argument not
        // starting with -- stays part of it, which is then refused as an unknown option.
        const std::size_t equals = option.find('=');
        if (option.starts_with("--") && equals != std::string::npos) {
            value = option.substr(equals + 1);
            option.resize(equals);
        }
        if (option != "--port" && option != "--address" && option != "--baud" &&
            option != "--parity") {
            refuse("\"" + arguments[i] + "\" is not an option of the window.");
            continue;
        }
        if (!value) {
            // A following --word is taken for the next option, not this one's value: --port
            // --address 5 refuses --port and still reads the address.
            if (i + 1 == arguments.size() || arguments[i + 1].starts_with("--")) {
                refuse(option + " lacks its value.");
                continue;
            }
            value = arguments[++i];
        }
        if (!Take(option, *value, options))
            refuse(option + " \"" + *value + "\" is not one the window takes.");
    }
    return options;
}

void ShowStartOptions(const StartOptions& options, MainWindowView& view)
{
    if (options.address)
        view.SetAddressValue(MainAddress::Current, *options.address);
    if (options.baudIndex)
        view.SelectListIndex(MainList::Baudrate, *options.baudIndex);
    if (options.parityIndex)
        view.SelectListIndex(MainList::Parity, *options.parityIndex);
}
