/*
 * Draws a strip of square images in memory and registers it as one bitmap. Strip starts filled
 * with the transparent colour, the call_once body paints the used images, and the finished pixels
 * are then moved out to the registration.
 */
#include "app/ui/ListImages.h"

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/ui/Resources.h"

namespace {

constexpr int kSize = 16;
constexpr uint32_t kTransparent = 0xFF008080u;
constexpr uint32_t kInk = 0xFF202020u;

struct Strip {
    // The images lie side by side: a row is 66 * 16 = 1056 pixels, and 16 rows make 16896 values.
    std::vector<uint32_t> argb = std::vector<uint32_t>(static_cast<size_t>(kSize * kListImageCount * kSize), kTransparent);
    // Takes coordinates within one image, with x1 and y1 exclusive. Nothing is clipped, so an x of
    // 16 would land in the next image. Image 2, x 3, y 1 is index 1056 + 32 + 3 = 1091.
    void Fill(int image, int x0, int y0, int x1, int y1, uint32_t colour) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                argb[static_cast<size_t>(y) * kSize * kListImageCount + image * kSize + x] = colour;
    }
    // Draws inside the same exclusive bounds as Fill, so it must come after the Fill it outlines
    // or be painted over.
    void Frame(int image, int x0, int y0, int x1, int y1, uint32_t colour) {
        Fill(image, x0, y0, x1, y0 + 1, colour);
        Fill(image, x0, y1 - 1, x1, y1, colour);
        Fill(image, x0, y0, x0 + 1, y1, colour);
        Fill(image, x1 - 1, y0, x1, y1, colour);
    }
};

}  // namespace

void RegisterListImages() {
    static std::once_flag once;
    std::call_once(once, [] {
        Strip strip;
        const uint32_t colours[9] = {0xFFD03030u, 0xFF3060C0u, 0xFF30A040u, 0xFFE0B030u, 0xFF808080u,
                                     0xFF8040A0u, 0xFFE06020u, 0xFFF0D000u, 0xFF40A0A0u};
        for (int image = 0; image < 9; ++image) {
            strip.Fill(image, 3, 3, 13, 13, colours[image]);
            strip.Frame(image, 3, 3, 13, 13, kInk);
        }
        // The row-number icon: a white sheet with three numbered lines.
        constexpr int rowIcon = 9;
        strip.Fill(rowIcon, 2, 1, 14, 15, 0xFFF4F4F4u);
        strip.Frame(rowIcon, 2, 1, 14, 15, 0xFF606060u);
        for (int line = 0; line < 3; ++line) {
            // The three lines start at y 4, 7 and 10, inside the sheet's frame.
            const int y = 4 + line * 3;
            strip.Fill(rowIcon, 4, y, 6, y + 2, 0xFFC03030u);
            strip.Fill(rowIcon, 7, y, 12, y + 1, kInk);
        }
        // Folders: a tab over a body; the nested one lighter.
        const struct {
            int image;
            uint32_t body;
        } folders[] = {{29, 0xFFE0B030u}, {30, 0xFFF0D070u}};
        for (const auto& folder : folders) {
            strip.Fill(folder.image, 2, 3, 7, 5, folder.body);
            strip.Fill(folder.image, 2, 5, 14, 13, folder.body);
            strip.Frame(folder.image, 2, 5, 14, 13, kInk);
        }
        // Command leaves: a sheet with a coloured corner, blue when chosen.
        const struct {
            int image;
            uint32_t corner;
        } leaves[] = {{42, 0xFF30A040u}, {65, 0xFF3060C0u}};
        for (const auto& leaf : leaves) {
            strip.Fill(leaf.image, 4, 2, 12, 14, 0xFFF4F4F4u);
            strip.Frame(leaf.image, 4, 2, 12, 14, 0xFF606060u);
            strip.Fill(leaf.image, 6, 5, 10, 9, leaf.corner);
        }
        RegisterBitmapPixels(kListImagesBitmap, kSize * kListImageCount, kSize, std::move(strip.argb));
    });
}
