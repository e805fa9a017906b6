// Data of the library that no other module may see or replace. Marking its
// declarations hidden lets position-independent code reach it at a fixed
// distance from the instructions, instead of loading its address from the
// global offset table first: a load less on every evaluation. (Windows
// DLLs reach their own data directly anyway, and GCC there knows no
// visibility.)
#pragma once

#if defined(_WIN32)
#define ZANTRIX_LOCAL
#else
#define ZANTRIX_LOCAL __attribute__((__visibility__("hidden")))
#endif
