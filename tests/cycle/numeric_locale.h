// Build machines seldom have the locales installed whose separators the display must
// survive, so a test compiles the one it needs from the C library's locale sources.
#pragma once

#include <string>

// LC_NUMERIC switched to `name` ("ps_AF.UTF-8": language_TERRITORY.charset) for the object's
// lifetime, compiled with localedef into a directory of the test's own when the system
// lacks it. Active() is false when neither works.
class ScopedNumericLocale {
public:
    explicit ScopedNumericLocale(const std::string& name);
    ~ScopedNumericLocale();
    ScopedNumericLocale(const ScopedNumericLocale&) = delete;
    ScopedNumericLocale& operator=(const ScopedNumericLocale&) = delete;

    bool Active() const { return active; }

private:
    std::string previous;
    bool active = false;
};
