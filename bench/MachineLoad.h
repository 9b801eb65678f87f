#pragma once

#include <cstdio>
#include <fstream>

// The machine is shared: how busy it was is part of the figures.
inline void PrintLoad() {
    std::ifstream load("/proc/loadavg");
    double one = 0, five = 0;
    if (load >> one >> five)
        std::printf("load average while measuring: %.2f (1 min), %.2f (5 min)\n", one, five);
}
