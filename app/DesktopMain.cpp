// Where SDL has no entry point of its own (the desktop), this is it; Android's activity calls SDL_main
// in libmain.so directly.
#define SDL_MAIN_HANDLED
#include <SDL_main.h>

int main(int argc, char** argv) {
    SDL_SetMainReady();
    return SDL_main(argc, argv);
}
