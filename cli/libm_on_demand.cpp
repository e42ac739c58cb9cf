// The one maths function tuilage-asm links, fmod (in the XML library's XPath,
// which tuilage never evaluates), taken from the maths library on its first
// call: as a needed library it would be loaded, mapped and relocated on every
// run, a twentieth of an empty program's time, for nothing.
#include "cli/on_demand.h"

extern "C" double fmod(double x, double y) noexcept {
    using Function = double (*)(double, double);
    static const Function f =
        tuilage::on_demand::resolve<Function>(tuilage::on_demand::open("libm.so.6"), "fmod");
    return f(x, y);
}
