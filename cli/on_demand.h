// Shared libraries opened on their first call instead of at every start; a
// library that cannot be had ends the program with one line saying which.
#pragma once

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace tuilage::on_demand {

[[noreturn]] inline void unavailable(const char* what) {
    std::fprintf(stderr, "tuilage-asm: cannot load %s: %s\n", what, dlerror());
    std::exit(1);
}

inline void* open(const char* soname) {
    void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) unavailable(soname);
    return library;
}

template <typename Function>
Function resolve(void* library, const char* name) {
    void* symbol = dlsym(library, name);
    if (symbol == nullptr) unavailable(name);
    return reinterpret_cast<Function>(symbol);
}

}  // namespace tuilage::on_demand
