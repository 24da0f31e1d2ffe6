// The separator as the C library's LC_NUMERIC locale has it: the command line and the Qt
// window take the user's locale with setlocale.
#include "measurement_text.h"

#include <clocale>

std::string LocaleDecimalSeparator()
{
    const std::lconv* conventions = std::localeconv();
    if (conventions == nullptr || conventions->decimal_point == nullptr ||
        *conventions->decimal_point == '\0')
        return ".";
    return conventions->decimal_point;
}
