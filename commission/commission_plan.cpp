// The plan's checks run against the record too: an address the record already holds belongs
// to a sensor on the line, and a second sensor there would answer with it.
#include "commission_plan.h"

#include "sensor_profiles.h"

namespace {

// The highest address a plan may give out; the messages below spell out 247 themselves, so they
// follow this value only by hand.
constexpr int HighestAddress = 247;

// True only when both indexes pick an entry of BaudRates and ParityNames, so the later .at()
// lookups on these settings cannot throw.
bool ValidSettings(int baudIndex, int parityIndex)
{
    return baudIndex >= 0 && baudIndex < static_cast<int>(BaudRates.size()) && parityIndex >= 0 &&
        parityIndex < static_cast<int>(ParityNames.size());
}

std::string Number(long value)
{
    return std::to_string(value);
}

}  // namespace

// .at() throws std::out_of_range when an index lies outside BaudRates or ParityNames.
std::string SettingsWords(const SensorSettings& s)
{
    return "address " + Number(s.address) + ", " +
        Number(BaudRates.at(static_cast<std::size_t>(s.baudIndex))) + " baud, " +
        ParityNames.at(static_cast<std::size_t>(s.parityIndex)) + " parity";
}

// The checks run in order and the first one that fails is returned, so a plan with several faults
// reports only one; the arrival address is left unchecked under searchEach because the search
// finds each sensor's own.
std::string PlanProblem(const CommissionPlan& plan, const std::set<int>& recorded)
{
    if (!ValidSettings(plan.arrival.baudIndex, plan.arrival.parityIndex) ||
        !ValidSettings(plan.newBaudIndex, plan.newParityIndex))
        return "The plan needs a baud rate and a parity of the lists.";
    if (!plan.searchEach && (plan.arrival.address < 1 || plan.arrival.address > HighestAddress))
        return "The sensors' arrival address must lie between 1 and 247.";
    if (plan.count && *plan.count < 1)
        return "The plan must commission at least one sensor.";

    // With a list, firstAddress and step are not looked at; each entry must lie in range, appear
    // once and be new to the record, so {5, 7, 5} fails on the second 5.
    if (!plan.addresses.empty()) {
        std::set<int> seen;
        for (const int address : plan.addresses) {
            if (address < 1 || address > HighestAddress)
                return "Address " + Number(address) + " lies outside 1 to 247.";
            if (!seen.insert(address).second)
                return "Address " + Number(address) + " is planned twice.";
            if (recorded.contains(address))
                return "Address " + Number(address) + " is already in the record.";
        }
        // A count below the list's length leaves the rest unused; no count lets the list be the
        // limit.
        if (plan.count && *plan.count > static_cast<int>(plan.addresses.size()))
            return "The plan lists " + Number(static_cast<long>(plan.addresses.size())) +
                " addresses for " + Number(*plan.count) + " sensors.";
        return "";
    }

    if (plan.firstAddress < 1 || plan.firstAddress > HighestAddress)
        return "The first address must lie between 1 and 247.";
    // A step of 0 would keep PlannedAddresses' loop from ever passing 247 and divide by zero in
    // its catch-up.
    if (plan.step < 1)
        return "The step between addresses must be at least 1.";
    const std::vector<int> left = PlannedAddresses(plan, recorded);
    // With no record the first address alone would be left, so an empty result means recorded is
    // not empty and rbegin() is valid.
    if (left.empty())
        return "The record already holds address " + Number(*recorded.rbegin()) +
            ": no address of the plan is left after it.";
    if (plan.count && *plan.count > static_cast<int>(left.size())) {
        // Worked in long: first 240, step 3, no record leaves {240, 243, 246}; a count of 4
        // reports 240 + 3 * 3 = 249.
        const long last = left.front() + static_cast<long>(*plan.count - 1) * plan.step;
        return Number(*plan.count) + " sensors from address " + Number(left.front()) +
            " in steps of " + Number(plan.step) + " run past address 247 (to " + Number(last) +
            ").";
    }
    return "";
}

std::vector<int> PlannedAddresses(const CommissionPlan& plan, const std::set<int>& recorded)
{
    if (!plan.addresses.empty())
        return plan.addresses;
    int address = plan.firstAddress;
    // A record continued goes on after the highest address it gave out.
    if (!recorded.empty() && *recorded.rbegin() >= address) {
        const int highest = *recorded.rbegin();
        // Jumps to the first address of the sequence above the highest recorded: first 1, step 2,
        // highest 6 gives 1 + ((6 - 1) / 2 + 1) * 2 = 7; highest 7 gives 9. A record whose highest
        // lies below firstAddress leaves the start unchanged.
        address += ((highest - address) / plan.step + 1) * plan.step;
    }
    std::vector<int> addresses;
    for (; address <= HighestAddress; address += plan.step)
        addresses.push_back(address);
    return addresses;
}
