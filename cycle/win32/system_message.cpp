// FormatMessage through the wide API both times: the ANSI one would give a German text in
// the ANSI code page, which is not UTF-8.
#include "system_message.h"

#include "utf8_text.h"

#include <windows.h>

namespace {

// The text in language (0: the thread's, then the user's, then the system's), empty when the
// system has none.
std::wstring MessageIn(DWORD error, DWORD language)
{
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, language, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = length > 0 && text != nullptr ? std::wstring(text, length) : L"";
    LocalFree(text);
    return message;
}

}  // namespace

std::string SystemMessage(unsigned long error, unsigned short firstLanguage)
{
    std::wstring message = MessageIn(error, firstLanguage);
    if (message.empty())
        message = MessageIn(error, 0);
    // The system's texts end in ".\r\n"; the caller ends the reason with one full stop.
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                                message.back() == L' ' || message.back() == L'.'))
        message.pop_back();
    if (message.empty())
        return "Windows has no text for its error " + std::to_string(error);
    return Utf8FromWide(message);
}
