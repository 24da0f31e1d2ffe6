// The shown text only ever adds to the port's name, so the two never meet another port's.
#include "port_choices.h"

std::vector<PortChoice> PortChoices(const std::vector<PresentPort>& present)
{
    std::vector<PortChoice> choices;
    for (const PresentPort& p : present)
        choices.push_back({p.name, p.description.empty() ? p.name : p.name + "  " + p.description});
    return choices;
}

std::string ChosenPort(const std::string& text, const std::vector<PortChoice>& choices)
{
    for (const PortChoice& choice : choices) {
        if (choice.shown == text)
            return choice.port;
    }
    return text;
}

std::string FirstPortText(const std::vector<PortChoice>& choices, const std::string& fallback)
{
    return choices.empty() ? fallback : choices.front().shown;
}
