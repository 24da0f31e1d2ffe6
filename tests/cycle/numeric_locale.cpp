// Locales compiled for a test live in one directory per test process, removed at its exit.
#include "numeric_locale.h"

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include <unistd.h>

namespace {

class CompiledLocales {
public:
    ~CompiledLocales()
    {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    // Compiles language_TERRITORY from its source with the charset the name gives and
    // selects it; glibc reads a locale's files when it is selected, so LOCPATH is needed
    // only for that call.
    bool Select(const std::string& name)
    {
        const std::size_t dot = name.find('.');
        if (dot == std::string::npos)
            return false;
        std::filesystem::create_directories(dir);
        if (!std::filesystem::exists(dir / name)) {
            const std::string command = "localedef -i '" + name.substr(0, dot) + "' -f '" +
                name.substr(dot + 1) + "' '" + (dir / name).string() + "' >/dev/null 2>&1";
            // localedef exits non-zero on mere warnings, so setlocale judges the result.
            (void)std::system(command.c_str());
        }
        const char* outer = std::getenv("LOCPATH");
        const std::optional<std::string> saved =
            outer ? std::optional<std::string>(outer) : std::nullopt;
        setenv("LOCPATH", dir.c_str(), 1);
        const bool selected = std::setlocale(LC_NUMERIC, name.c_str()) != nullptr;
        if (saved)
            setenv("LOCPATH", saved->c_str(), 1);
        else
            unsetenv("LOCPATH");
        return selected;
    }

private:
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tarnwell-locale-" + std::to_string(getpid()));
};

}  // namespace

ScopedNumericLocale::ScopedNumericLocale(const std::string& name)
    : previous(std::setlocale(LC_NUMERIC, nullptr))
{
    static CompiledLocales compiled;
    active = std::setlocale(LC_NUMERIC, name.c_str()) != nullptr || compiled.Select(name);
}

ScopedNumericLocale::~ScopedNumericLocale()
{
    std::setlocale(LC_NUMERIC, previous.c_str());
}
