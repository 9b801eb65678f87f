#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>

// The physics library is a shared object that calls the C library's float functions; it reaches the
// portable ones only if the program exports them, so the dynamic linker finds them before libm's.
TEST(FloatMath, ThePhysicsLibrarysCallsReachThePortableFunctions) {
    struct Name {
        const char* symbol;
        void* ours;
    };
    const Name names[] = {
        {"sinf", reinterpret_cast<void*>(&::sinf)},       {"cosf", reinterpret_cast<void*>(&::cosf)},
        {"sincosf", reinterpret_cast<void*>(&::sincosf)}, {"acosf", reinterpret_cast<void*>(&::acosf)},
        {"asinf", reinterpret_cast<void*>(&::asinf)},     {"atan2f", reinterpret_cast<void*>(&::atan2f)},
        {"powf", reinterpret_cast<void*>(&::powf)},
    };
    void* libm = dlopen("libm.so.6", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(libm, nullptr);
    for (const Name& n : names) {
        EXPECT_EQ(dlsym(RTLD_DEFAULT, n.symbol), n.ours) << n.symbol << " resolves to the C library's";
        EXPECT_NE(dlsym(libm, n.symbol), n.ours) << n.symbol;  // the check above can tell them apart
    }
    dlclose(libm);
}
