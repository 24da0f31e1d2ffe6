// A bitmap as a PNG file, through the Windows Imaging Component, which every Windows the
// tool starts on carries: no library of our own for it.
#pragma once

#include <windows.h>

#include <string>

// False when the file cannot be written, or the system has no PNG encoder.
bool SavePng(HBITMAP bitmap, const std::wstring& path);
