// Included before every C++ source, tests too (see the top-level CMakeLists.txt).
//
// The standard library declares its string classes as instantiated in the library, so one call of
// a string member links the library's whole wide-string object (35 KB). Switched off here for
// basic_string alone, every source instantiates just the members it uses, and the linker keeps
// only those. The value -1 is the library's own setting for this ("extern templates off in
// basic_string only"), without the assertions that usually come with it.
#pragma once
#include <bits/c++config.h>
#undef _GLIBCXX_EXTERN_TEMPLATE
#define _GLIBCXX_EXTERN_TEMPLATE -1
