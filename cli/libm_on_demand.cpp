// The one maths function tuilage-asm links, fmod (in the XML library's XPath,
// which tuilage never evaluates), taken from the maths library on its first
// call: as a needed library it would be loaded, mapped and relocated on every
// run, a twentieth of an empty program's time, for nothing.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

extern "C" double fmod(double x, double y) noexcept {
    using Function = double (*)(double, double);
    static const Function f = [] {
        void* library = dlopen("libm.so.6", RTLD_NOW | RTLD_LOCAL);
        void* symbol = library != nullptr ? dlsym(library, "fmod") : nullptr;
        if (symbol == nullptr) {
            std::fprintf(stderr, "tuilage-asm: cannot load libm.so.6: %s\n", dlerror());
            std::exit(1);
        }
        return reinterpret_cast<Function>(symbol);
    }();
    return f(x, y);
}
