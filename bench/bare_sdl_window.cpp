// The floor the game's start and idle costs are compared with: a plain SDL2 program that opens a
// 720 x 1280 window with the software renderer and presents one cleared frame. Like the game's
// desktop window it asks SDL for a plain window surface rather than one routed through GL, so the
// floor carries no GL driver the game itself does not load.
//
//   bare_sdl_window            present one frame, then exit (a start)
//   bare_sdl_window --idle S   present one frame, then wait for events for S seconds (idle cost)
#include <SDL.h>

#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  double idleSeconds = 0;
  if (argc >= 3 && std::strcmp(argv[1], "--idle") == 0) idleSeconds = std::atof(argv[2]);
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 720, 1280, 0);
  if (!window) return 1;
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) return 1;
  SDL_SetRenderDrawColor(renderer, 48, 77, 120, 255);
  SDL_RenderClear(renderer);
  SDL_RenderPresent(renderer);
  const Uint64 end = SDL_GetTicks64() + static_cast<Uint64>(idleSeconds * 1000);
  SDL_Event e;
  while (SDL_GetTicks64() < end) {
    if (SDL_WaitEventTimeout(&e, 100) && e.type == SDL_QUIT) break;
  }
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
