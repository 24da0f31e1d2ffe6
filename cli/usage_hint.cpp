// Suggestions by edit distance: one or two slips of the keyboard, never a name that merely
// shares a prefix, so a suggestion is a likely repair and not a guess.
#include "usage_hint.h"

#include <algorithm>

namespace {

// Levenshtein distance kept in one row: each insertion, deletion or substitution costs one, so
// "bau" to "baud" is 1 and "rea" to "read" is 1.
std::size_t EditDistance(const std::string& a, const std::string& b)
{
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        // diagonal keeps the previous row's value at j-1 before row[j-1] is overwritten in this
        // pass; it is the cost of matching or substituting a[i-1] with b[j-1].
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            // The smallest of deletion (above), insertion (left) and match or substitution
            // (diagonal, plus one only when the characters differ).
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

std::string Unknown(const char* kind, const std::string& given,
                    const std::vector<std::string>& known)
{
    std::string text = std::string("Unknown ") + kind + " '" + given + "'";
    const std::string* best = nullptr;
    // Only distances 1 or 2 can win. The second test also needs distance below half the name's
    // length plus one: "read" (4) allows up to 2, a name of 2 characters only 1. On a tie the
    // earlier name stays, as the test is strict.
    std::size_t bestDistance = 3;  // at most two slips
    for (const std::string& name : known) {
        const std::size_t distance = EditDistance(given, name);
        if (distance < bestDistance && distance < name.size() / 2 + 1) {
            best = &name;
            bestDistance = distance;
        }
    }
    if (best != nullptr)
        text += "; did you mean '" + *best + "'?";
    return text;
}

std::vector<std::string> SubcommandNames(const CLI::App& program)
{
    std::vector<std::string> names;
    for (const CLI::App* sub : program.get_subcommands([](const CLI::App*) { return true; }))
        names.push_back(sub->get_name());
    return names;
}

std::vector<std::string> OptionNames(const CLI::App& command)
{
    std::vector<std::string> names;
    for (const CLI::Option* option : command.get_options()) {
        for (const std::string& name : option->get_lnames())
            names.push_back("--" + name);
    }
    return names;
}

}  // namespace

std::optional<std::string> UnknownNameText(const CLI::App& program,
                                           const std::vector<std::string>& arguments)
{
    const std::vector<std::string> subcommands = SubcommandNames(program);
    // The subcommand word is the first argument that does not start with '-'.
    const auto word = std::find_if(arguments.begin(), arguments.end(),
                                   [](const std::string& a) { return !a.starts_with('-'); });
    if (word == arguments.end())
        return std::nullopt;
    if (std::find(subcommands.begin(), subcommands.end(), *word) == subcommands.end())
        return Unknown("subcommand", *word, subcommands);

    const CLI::App* command = program.get_subcommand(*word);
    for (const std::string& argument : arguments) {
        // Only long options are checked; short ones and the "--" separator are passed over.
        if (!argument.starts_with("--") || argument == "--")
            continue;
        // "--baud=9600" is looked up as "--baud".
        const std::string name = argument.substr(0, argument.find('='));
        const std::vector<std::string> known = OptionNames(*command);
        if (std::find(known.begin(), known.end(), name) == known.end())
            return Unknown("option", name, known);
    }
    return std::nullopt;
}
