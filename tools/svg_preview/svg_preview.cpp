// svg_preview: renders sprite SVGs through SDL2_image (the same nanosvg rasteriser the
// game uses) so the art can be checked exactly as the game will show it.
//
// Contact sheet (every image scaled to fit a 200x200 cell on light grey):
//   svg_preview [-o sheet.png] [-c columns] a.svg b.svg ...
// Each cell index and file name is printed, so the sheet can be read back.
//
// Mock-up (layers drawn in order, top-left at X,Y, optionally resized to W x H):
//   svg_preview --compose out.png WIDTH HEIGHT file.svg@X,Y[,W,H] ...
//
// Any file that fails to load is reported on stderr and the exit code is 1.

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Side of the square each image is fitted into, in pixels; kPad is the gap around and between the
// squares.
constexpr int kCell = 200;
constexpr int kPad = 10;

// Pixels are stored row by row from the top, four floats each, so px holds w * h * 4 values.
// Premultiplied colour lets sample and draw average pixels without the hidden colour of
// transparent ones leaking into the edges.
struct Image {
    int w = 0;
    int h = 0;
    std::vector<float> px;  // premultiplied RGBA, 0..1
};

// On failure it prints the reason, returns false and leaves out untouched, so the caller only has
// to count the failure.
bool load_image(const std::string& path, Image& out) {
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (raw == nullptr) {
        std::fprintf(stderr, "error: cannot load %s: %s\n", path.c_str(), IMG_GetError());
        return false;
    }
    // RGBA32 means the bytes lie in the order R, G, B, A on any machine, which the indexing below
    // depends on.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (s == nullptr) {
        std::fprintf(stderr, "error: cannot convert %s: %s\n", path.c_str(), SDL_GetError());
        return false;
    }
    out.w = s->w;
    out.h = s->h;
    out.px.assign(static_cast<size_t>(out.w) * out.h * 4, 0.0f);
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        // Rows are stepped by pitch, because a surface may pad its rows beyond w * 4 bytes.
        const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; ++x) {
            const float a = row[x * 4 + 3] / 255.0f;
            float* d = &out.px[(static_cast<size_t>(y) * out.w + x) * 4];
            // Bytes 255, 128, 0 with alpha 128 are stored as about 0.50, 0.25, 0 and 0.50.
            d[0] = row[x * 4 + 0] / 255.0f * a;
            d[1] = row[x * 4 + 1] / 255.0f * a;
            d[2] = row[x * 4 + 2] / 255.0f * a;
            d[3] = a;
        }
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return true;
}

// Bilinear sample of premultiplied pixels, coordinates in source pixels.
void sample(const Image& img, float fx, float fy, float* acc) {
    // Pixel centres lie at half coordinates, so 0.5 is subtracted to get an index: 2.25 becomes
    // 1.75, which mixes a quarter of pixel 1 with three quarters of pixel 2. The clamp repeats the
    // edge pixels outside the image.
    fx = std::clamp(fx - 0.5f, 0.0f, static_cast<float>(img.w - 1));
    fy = std::clamp(fy - 0.5f, 0.0f, static_cast<float>(img.h - 1));
    const int x0 = static_cast<int>(fx);
    const int y0 = static_cast<int>(fy);
    const int x1 = std::min(x0 + 1, img.w - 1);
    const int y1 = std::min(y0 + 1, img.h - 1);
    const float tx = fx - x0;
    const float ty = fy - y0;
    auto at = [&](int x, int y) { return &img.px[(static_cast<size_t>(y) * img.w + x) * 4]; };
    for (int c = 0; c < 4; ++c) {
        const float top = at(x0, y0)[c] * (1 - tx) + at(x1, y0)[c] * tx;
        const float bot = at(x0, y1)[c] * (1 - tx) + at(x1, y1)[c] * tx;
        // Adds to acc instead of replacing it, so the caller must start from zeros and divide by
        // the number of samples.
        acc[c] += top * (1 - ty) + bot * ty;
    }
}

// Draws img into the canvas at (dx,dy) with size dw x dh ("source over").
// Down-scaling averages several bilinear samples per pixel so thin lines survive.
void draw(Image& canvas, const Image& img, int dx, int dy, int dw, int dh) {
    // An empty image or target has nothing to draw and would lead to a division by zero below.
    if (img.w == 0 || img.h == 0 || dw <= 0 || dh <= 0) return;
    const float sx = static_cast<float>(img.w) / dw;
    const float sy = static_cast<float>(img.h) / dh;
    // One sample per source pixel covered: 1000 pixels drawn 200 wide give a step of 5 and 5
    // samples across. Enlarging gives a single sample.
    const int nx = std::max(1, static_cast<int>(std::ceil(sx)));
    const int ny = std::max(1, static_cast<int>(std::ceil(sy)));
    for (int y = 0; y < dh; ++y) {
        const int cy = dy + y;
        // Target pixels off the canvas are skipped, so an image may lie partly or wholly outside
        // it.
        if (cy < 0 || cy >= canvas.h) continue;
        for (int x = 0; x < dw; ++x) {
            const int cx = dx + x;
            if (cx < 0 || cx >= canvas.w) continue;
            float acc[4] = {0, 0, 0, 0};
            for (int j = 0; j < ny; ++j) {
                for (int i = 0; i < nx; ++i) {
                    // Samples sit in the middle of equal parts of the target pixel. With a step of
                    // 5 and 5 samples, pixel 0 reads source positions 0.5, 1.5 and so on to 4.5,
                    // which are exact pixel centres.
                    sample(img, (x + (i + 0.5f) / nx) * sx, (y + (j + 0.5f) / ny) * sy, acc);
                }
            }
            float* d = &canvas.px[(static_cast<size_t>(cy) * canvas.w + cx) * 4];
            const float n = static_cast<float>(nx * ny);
            const float a = acc[3] / n;
            // The source is already multiplied by its alpha, so only the canvas is weighted. White
            // at half alpha over 0.80 grey gives 0.5 + 0.80 * 0.5 = 0.90. Alpha goes through the
            // same formula.
            for (int c = 0; c < 4; ++c) d[c] = acc[c] / n + d[c] * (1 - a);
        }
    }
}

// Replaces the pixels with an opaque colour instead of blending, and cuts the rectangle to the
// canvas.
void fill_rect(Image& canvas, int x0, int y0, int w, int h, float r, float g, float b) {
    for (int y = std::max(0, y0); y < std::min(canvas.h, y0 + h); ++y) {
        for (int x = std::max(0, x0); x < std::min(canvas.w, x0 + w); ++x) {
            float* d = &canvas.px[(static_cast<size_t>(y) * canvas.w + x) * 4];
            d[0] = r;
            d[1] = g;
            d[2] = b;
            d[3] = 1;
        }
    }
}

bool save_png(const Image& canvas, const std::string& path) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, canvas.w, canvas.h, 32, SDL_PIXELFORMAT_RGBA32);
    if (s == nullptr) return false;
    SDL_LockSurface(s);
    for (int y = 0; y < canvas.h; ++y) {
        auto* row = static_cast<Uint8*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < canvas.w; ++x) {
            const float* p = &canvas.px[(static_cast<size_t>(y) * canvas.w + x) * 4];
            const float a = p[3];
            for (int c = 0; c < 3; ++c) {
                // PNG stores colour that is not premultiplied, so alpha is divided out again;
                // fully transparent pixels become black, avoiding a division by zero.
                const float v = a > 0 ? p[c] / a : 0.0f;
                // Adding 0.5 rounds to the nearest byte, so 0.82 * 255 = 209.1 is stored as 209.
                row[x * 4 + c] = static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
            }
            row[x * 4 + 3] = static_cast<Uint8>(std::clamp(a, 0.0f, 1.0f) * 255.0f + 0.5f);
        }
    }
    SDL_UnlockSurface(s);
    const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok) std::fprintf(stderr, "error: cannot write %s: %s\n", path.c_str(), IMG_GetError());
    SDL_FreeSurface(s);
    return ok;
}

// Returns the exit code: 0 when all went well, 1 when some image failed to load, 2 when the sheet
// could not be written. A failed image keeps its cell, so the printed indexes still match the
// sheet.
int contact_sheet(const std::string& out, int columns, const std::vector<std::string>& files) {
    const int count = static_cast<int>(files.size());
    // Never more columns than files: 3 files with 6 columns asked for give 3 columns, one row and
    // a sheet of 640 x 220.
    const int cols = std::max(1, std::min(columns, count));
    // Division rounded up, so 8 files in 6 columns take 2 rows.
    const int rows = (count + cols - 1) / cols;
    Image canvas;
    canvas.w = cols * (kCell + kPad) + kPad;
    canvas.h = rows * (kCell + kPad) + kPad;
    canvas.px.assign(static_cast<size_t>(canvas.w) * canvas.h * 4, 0.0f);
    fill_rect(canvas, 0, 0, canvas.w, canvas.h, 0.80f, 0.80f, 0.82f);

    int failures = 0;
    for (int i = 0; i < count; ++i) {
        // Cells fill from left to right, then down: with 6 columns, index 7 is in row 1, column 1,
        // and starts at 220, 220.
        const int cx = kPad + (i % cols) * (kCell + kPad);
        const int cy = kPad + (i / cols) * (kCell + kPad);
        Image img;
        if (!load_image(files[i], img)) {
            ++failures;
            fill_rect(canvas, cx, cy, kCell, kCell, 0.9f, 0.2f, 0.2f);  // red cell: failed
            continue;
        }
        // The tighter side decides and the proportions stay: 400 x 100 is scaled by 0.5 to 200 x
        // 50 and centred with 75 above it. Small images are enlarged in the same way.
        const float scale = std::min(static_cast<float>(kCell) / img.w, static_cast<float>(kCell) / img.h);
        // At least one pixel, because a very thin image could round to 0 and draw would then skip
        // it.
        const int dw = std::max(1, static_cast<int>(std::lround(img.w * scale)));
        const int dh = std::max(1, static_cast<int>(std::lround(img.h * scale)));
        const int dx = cx + (kCell - dw) / 2;
        const int dy = cy + (kCell - dh) / 2;
        fill_rect(canvas, dx, dy, dw, dh, 0.86f, 0.86f, 0.88f);  // shows the canvas extent
        draw(canvas, img, dx, dy, dw, dh);
        std::printf("%3d  row %d col %d  %4dx%-4d  %s\n", i, i / cols, i % cols, img.w, img.h,
                    files[i].c_str());
    }
    if (!save_png(canvas, out)) return 2;
    std::printf("wrote %s (%d images, %d failed)\n", out.c_str(), count, failures);
    return failures > 0 ? 1 : 0;
}

// Later layers cover earlier ones. A layer that fails to load is left out while the rest are still
// drawn, and the exit codes are those of contact_sheet.
int compose(const std::string& out, int w, int h, const std::vector<std::string>& layers) {
    Image canvas;
    canvas.w = w;
    canvas.h = h;
    canvas.px.assign(static_cast<size_t>(w) * h * 4, 0.0f);
    fill_rect(canvas, 0, 0, w, h, 0.80f, 0.80f, 0.82f);
    int failures = 0;
    for (const std::string& layer : layers) {
        // Splits at the last '@', so a path with its own '@' works when a position follows it.
        // Without any '@' the whole text is the file name and the layer goes to 0,0.
        const size_t at = layer.rfind('@');
        const std::string file = layer.substr(0, at);
        // Defaults for the parts not given: sscanf stops at the first missing number and leaves
        // the rest, so "a.svg@10,20" gives 10, 20, -1, -1.
        int v[4] = {0, 0, -1, -1};
        if (at != std::string::npos) {
            std::sscanf(layer.c_str() + at + 1, "%d,%d,%d,%d", &v[0], &v[1], &v[2], &v[3]);
        }
        Image img;
        if (!load_image(file, img)) {
            ++failures;
            continue;
        }
        // Width and height fall back to the image's own size separately, so giving only a width
        // changes the proportions.
        draw(canvas, img, v[0], v[1], v[2] > 0 ? v[2] : img.w, v[3] > 0 ? v[3] : img.h);
    }
    if (!save_png(canvas, out)) return 2;
    std::printf("wrote %s (%zu layers, %d failed)\n", out.c_str(), layers.size(), failures);
    return failures > 0 ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    // No subsystem is requested, so the tool needs no window or display.
    if (SDL_Init(0) != 0) {
        std::fprintf(stderr, "error: SDL_Init: %s\n", SDL_GetError());
        return 2;
    }
    IMG_Init(IMG_INIT_PNG);

    std::vector<std::string> args(argv + 1, argv + argc);
    int rc = 0;
    // The name, width and height must be there, but layers may be missing, which writes just the
    // grey background.
    if (args.size() >= 4 && args[0] == "--compose") {
        std::vector<std::string> layers(args.begin() + 4, args.end());
        rc = compose(args[1], std::atoi(args[2].c_str()), std::atoi(args[3].c_str()), layers);
    } else {
        std::string out = "svg_sheet.png";
        int columns = 6;
        std::vector<std::string> files;
        // Options may stand anywhere among the file names, and a repeated option replaces the
        // earlier value.
        for (size_t i = 0; i < args.size(); ++i) {
            if (args[i] == "-o" && i + 1 < args.size()) {
                out = args[++i];
            } else if (args[i] == "-c" && i + 1 < args.size()) {
                // atoi turns text that is not a number into 0, which is raised to 1 here.
                columns = std::max(1, std::atoi(args[++i].c_str()));
            } else {
                files.push_back(args[i]);
            }
        }
        if (files.empty()) {
            std::fprintf(stderr,
                         "usage: svg_preview [-o sheet.png] [-c columns] file.svg ...\n"
                         "       svg_preview --compose out.png W H file.svg@X,Y[,W,H] ...\n");
            rc = 2;
        } else {
            rc = contact_sheet(out, columns, files);
        }
    }
    // The result is kept in rc instead of being returned at once, so both libraries are shut down
    // whichever mode ran.
    IMG_Quit();
    SDL_Quit();
    return rc;
}
