// What the setup file of a language test program holds besides the log settings: a value with the
// language constant, as a real setup file may. Parsing the file (which creating the log does) then
// asks the language object for its language.
#pragma once

namespace langtest {

const wchar_t* const kSettings = L"language_argument=%SETUP_AUTOLANG%\r\n";

}  // namespace langtest
