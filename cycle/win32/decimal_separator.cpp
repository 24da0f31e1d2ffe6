// The separator the user chose in Windows' region settings, read as UTF-16 and kept in
// UTF-8: the C library's locale would give it in the ANSI code page, and only to a program
// that called setlocale, which the window does not.
#include "measurement_text.h"
#include "utf8_text.h"

#include <windows.h>

std::string LocaleDecimalSeparator()
{
    // LOCALE_SDECIMAL holds at most three characters and the terminator.
    wchar_t separator[8] = {};
    if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8) <= 1)
        return ".";
    return Utf8FromWide(separator);
}
