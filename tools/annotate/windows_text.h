// Text between UTF-8 and Windows' wide strings, and Windows' error messages; for the
// *_windows.cpp files only (defined in host_system_windows.cpp).
#pragma once
#include <string>

std::wstring Wide_Text(const std::string &text);
std::string Narrow_Text(const std::wstring &text);
// The system's message for an error code (GetLastError), without its final period.
std::string Windows_Error_Text(unsigned long error);
