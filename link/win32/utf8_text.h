// The tool keeps every text in UTF-8 and Windows takes and gives UTF-16 through its wide
// calls: the ANSI code page would turn an adapter's "Gerät" or a German system message into
// question marks or into bytes that are not UTF-8 at all.
#pragma once

#include <string>
#include <string_view>

std::wstring WideFromUtf8(std::string_view text);
std::string Utf8FromWide(std::wstring_view text);
