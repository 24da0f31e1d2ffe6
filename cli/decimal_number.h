// Numbers on the command line are decimal, whatever C's conversions would make of a leading
// zero or "0x": a technician who types 012 means twelve, and a script that passes 0x25 has a
// mistake to be told about before anything reaches the line.
#pragma once

#include <CLI/CLI.hpp>

#include <optional>
#include <string>

// The value of text made of decimal digits only (leading zeros allowed), or nothing for
// anything else: empty, a sign, blanks, an exponent, a hex prefix, or more than 9 digits
// after the zeros, which no setting needs.
std::optional<unsigned> DecimalValue(const std::string& text);

// Lets through only plain decimal digits, and hands them on without their leading zeros so
// that CLI11's conversion, which reads 012 as octal, reads them as written.
CLI::Validator DecimalNumber();

// Seconds as plain decimal digits with an optional fraction ("1", "0.5"), nothing else.
CLI::Validator DecimalSeconds();
