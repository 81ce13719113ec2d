// Wall and floor ornate pictures.
#include "tools/sample/art.h"

#include <algorithm>
#include <cmath>

namespace sample {

namespace {

// Colour ramps handed to the shaded fills below; the first four match the ramps used for the misc
// pictures.
const Ramp kStone = {kShadow, kDarkGrey, kGrey};
const Ramp kMetal = {kShadow, kDarkGrey, kGrey, kWhite};
const Ramp kWood = {kDarkBrown, kBrown, kTan};
const Ramp kGold = {kDarkBrown, kOrange, kYellow};
const Ramp kFire = {kDarkRed, kRed, kOrange, kYellow};

// Variant colours for ornates that come in several: red, blue, green, gold.
std::uint8_t VariantColour(int variant) {
    // Variant modulo 4 picks the colour, and VariantDark uses the same index, so for a given
    // variant the two form a matched pair.
    constexpr std::uint8_t colours[] = {kRed, kLightBlue, kGreen, kYellow};
    return colours[variant % 4];
}
std::uint8_t VariantDark(int variant) {
    constexpr std::uint8_t colours[] = {kDarkRed, kDarkBlue, kDarkGreen, kOrange};
    return colours[variant % 4];
}

// Draws a flame whose base row is base and which rises h above it. It has a red outer shape, an
// orange inner tongue leaning slightly right, and a yellow core low down, centred 22% of h above
// the base.
void Flame(Canvas& c, double cx, double base, double w, double h) {
    c.FillPolygon({{cx - w / 2, base},
                   {cx - w / 3, base - h * 0.6},
                   {cx, base - h},
                   {cx + w / 3, base - h * 0.55},
                   {cx + w / 2, base}},
                  kRed);
    c.FillPolygon({{cx - w / 3, base},
                   {cx - w / 6, base - h * 0.5},
                   {cx + w / 10, base - h * 0.8},
                   {cx + w / 4, base - h * 0.4},
                   {cx + w / 3, base}},
                  kOrange);
    c.FillEllipse(cx, base - h * 0.22, w / 5, h * 0.22, kYellow);
}

// Draws the straight-on picture of kind over the whole canvas. Variant matters only for kinds that
// use the variant colours or read it directly (Alcove, Tablet, Plaque and SwitchPanel). Kinds that
// share a case draw the same base and differ in one detail.
void DrawFront(Canvas& c, WallOrnateKind kind, int variant) {
    const int w = c.Width();
    const int h = c.Height();
    const double W = w;
    const double H = h;
    switch (kind) {
    case WallOrnateKind::Torch:
    case WallOrnateKind::UnlitTorch:
        // The bracket ring is drawn at 75% of the height, then the handle tapers from 45% down to
        // 98%, then the cup at 40% is drawn over the handle's top.
        c.ShadedRect(static_cast<int>(W * 0.3), static_cast<int>(H * 0.75),
                     static_cast<int>(W * 0.4), h / 12, kMetal);
        c.FillPolygon({{W * 0.36, H * 0.45},
                       {W * 0.64, H * 0.45},
                       {W * 0.56, H * 0.98},
                       {W * 0.44, H * 0.98}},
                      kBrown);
        c.ShadedRect(static_cast<int>(W * 0.3), static_cast<int>(H * 0.4),
                     static_cast<int>(W * 0.4), h / 10, kMetal);
        // A lit torch gets a flame rising from 42% of the height to 2%. An unlit one gets only a
        // dark ellipse in the cup.
        if (kind == WallOrnateKind::Torch)
            Flame(c, W * 0.5, H * 0.42, W * 0.7, H * 0.4);
        else
            c.FillEllipse(W * 0.5, H * 0.4, W * 0.2, H * 0.04, kShadow);
        break;
    case WallOrnateKind::Grate:
    case WallOrnateKind::Vent: {
        c.FillRect(0, 0, w, h, kShadow);
        c.FrameRect(0, 0, w, h, kGrey);
        // A grate has four vertical bars at i * w / 5 plus a horizontal crossbar. A vent has three
        // horizontal slats at i * h / 4. With w 20, the grate bars start at x 3, 7, 11 and 15.
        const int bars = kind == WallOrnateKind::Grate ? 5 : 4;
        for (int i = 1; i < bars; ++i) {
            if (kind == WallOrnateKind::Grate)
                c.FillRect(i * w / bars - 1, 1, 2, h - 2, kDarkGrey);
            else
                c.FillRect(1, i * h / bars, w - 2, std::max(1, h / 8), kDarkGrey);
        }
        if (kind == WallOrnateKind::Grate) c.FillRect(1, h / 2 - 1, w - 2, 2, kDarkGrey);
        break;
    }
    case WallOrnateKind::LeverUp:
    case WallOrnateKind::LeverDown: {
        c.ShadedRect(static_cast<int>(W * 0.2), static_cast<int>(H * 0.4),
                     static_cast<int>(W * 0.6), static_cast<int>(H * 0.2), kMetal);
        const bool up = kind == WallOrnateKind::LeverUp;
        // The handle runs from the centre up and right for LeverUp, or down and left for
        // LeverDown, at least 2 pixels thick. The knob at its end is shaded in the variant's pair
        // of colours.
        c.Line(w / 2, h / 2, w / 2 + (up ? w / 5 : -w / 5), up ? h / 12 : h - h / 12, kBrown,
               std::max(2, w / 6));
        c.ShadedEllipse(W * 0.5 + (up ? W * 0.2 : -W * 0.2), up ? H * 0.08 : H * 0.92, W * 0.16,
                        W * 0.16, {VariantDark(variant), VariantColour(variant), kWhite});
        break;
    }
    // Button and GemSocket share one picture: a variant-coloured boss on a framed stone square.
    case WallOrnateKind::Button:
    case WallOrnateKind::GemSocket:
        c.ShadedRect(0, 0, w, h, kStone);
        c.FrameRect(0, 0, w, h, kShadow);
        c.ShadedEllipse(W / 2, H / 2, W * 0.32, H * 0.32,
                        {VariantDark(variant), VariantColour(variant), kWhite});
        break;
    case WallOrnateKind::Keyhole:
        c.ShadedRect(0, 0, w, h, kGold);
        c.FrameRect(0, 0, w, h, kDarkBrown);
        // The keyhole has a round top at 38% of the height and a tapering slot below it, both
        // black on gold.
        c.FillEllipse(W / 2, H * 0.38, W * 0.18, W * 0.18, kBlack);
        c.FillPolygon(
            {{W * 0.42, H * 0.4}, {W * 0.58, H * 0.4}, {W * 0.66, H * 0.85}, {W * 0.34, H * 0.85}},
            kBlack);
        break;
    case WallOrnateKind::Ring:
    case WallOrnateKind::Hook:
        // Both kinds share the metal mount. The ring hangs below it, while the hook is a shank
        // with a tip bent back up to the left.
        c.ShadedEllipse(W / 2, H * 0.18, W * 0.18, H * 0.14, kMetal);
        if (kind == WallOrnateKind::Ring) {
            c.FillEllipse(W / 2, H * 0.6, W * 0.42, H * 0.36, kGrey);
            c.FillEllipse(W / 2, H * 0.6, W * 0.28, H * 0.24, kBlack);
        } else {
            c.Line(w / 2, h / 4, w / 2, h * 3 / 4, kGrey, std::max(1, w / 6));
            c.Line(w / 2, h * 3 / 4, w / 4, h / 2, kGrey, std::max(1, w / 6));
        }
        break;
    case WallOrnateKind::Skull:
        c.ShadedEllipse(W / 2, H * 0.42, W * 0.45, H * 0.4, {kDarkGrey, kTan, kWhite});
        c.ShadedRect(static_cast<int>(W * 0.28), static_cast<int>(H * 0.7),
                     static_cast<int>(W * 0.44), static_cast<int>(H * 0.26),
                     {kDarkGrey, kTan, kWhite});
        c.FillEllipse(W * 0.32, H * 0.45, W * 0.12, H * 0.12, kBlack);
        c.FillEllipse(W * 0.68, H * 0.45, W * 0.12, H * 0.12, kBlack);
        c.FillPolygon({{W * 0.5, H * 0.58}, {W * 0.44, H * 0.7}, {W * 0.56, H * 0.7}}, kBlack);
        // Three tooth gaps sit at 34%, 46% and 58% of the width along the jaw.
        for (int i = 0; i < 3; ++i)
            c.FillRect(static_cast<int>(W * (0.34 + i * 0.12)), static_cast<int>(H * 0.78), 1,
                       h / 6, kDarkGrey);
        break;
    case WallOrnateKind::Banner:
    case WallOrnateKind::Tapestry: {
        c.FillRect(0, 0, w, std::max(2, h / 16), kBrown);
        const std::uint8_t cloth = VariantColour(variant);
        // The cloth's bottom edge rises to a point at 80% of the height in the middle, giving a
        // swallowtail.
        c.FillPolygon({{W * 0.08, H * 0.05},
                       {W * 0.92, H * 0.05},
                       {W * 0.92, H * 0.95},
                       {W * 0.5, H * 0.8},
                       {W * 0.08, H * 0.95}},
                      cloth);
        c.FillRect(static_cast<int>(W * 0.16), static_cast<int>(H * 0.1),
                   static_cast<int>(W * 0.08), static_cast<int>(H * 0.68), VariantDark(variant));
        c.FillRect(static_cast<int>(W * 0.76), static_cast<int>(H * 0.1),
                   static_cast<int>(W * 0.08), static_cast<int>(H * 0.68), VariantDark(variant));
        // An emblem: a diamond, or a tree on the tapestry.
        if (kind == WallOrnateKind::Banner) {
            c.FillPolygon(
                {{W * 0.5, H * 0.22}, {W * 0.7, H * 0.4}, {W * 0.5, H * 0.58}, {W * 0.3, H * 0.4}},
                kYellow);
        } else {
            c.FillRect(static_cast<int>(W * 0.47), static_cast<int>(H * 0.4),
                       static_cast<int>(W * 0.06), static_cast<int>(H * 0.35), kDarkBrown);
            c.FillEllipse(W * 0.5, H * 0.35, W * 0.2, H * 0.18, kDarkGreen);
        }
        break;
    }
    case WallOrnateKind::Shield:
        c.FillPolygon({{W * 0.05, H * 0.05},
                       {W * 0.95, H * 0.05},
                       {W * 0.95, H * 0.5},
                       {W * 0.5, H * 0.98},
                       {W * 0.05, H * 0.5}},
                      kGrey);
        c.FillPolygon({{W * 0.12, H * 0.1},
                       {W * 0.88, H * 0.1},
                       {W * 0.88, H * 0.48},
                       {W * 0.5, H * 0.9},
                       {W * 0.12, H * 0.48}},
                      VariantColour(variant));
        // Draws a yellow cross: a vertical bar at least 1 pixel wide and a crossbar at 30% of the
        // height.
        c.FillRect(static_cast<int>(W * 0.44), static_cast<int>(H * 0.1),
                   std::max(1, static_cast<int>(W * 0.12)), static_cast<int>(H * 0.75), kYellow);
        c.FillRect(static_cast<int>(W * 0.12), static_cast<int>(H * 0.3),
                   static_cast<int>(W * 0.76), std::max(1, static_cast<int>(H * 0.1)), kYellow);
        break;
    case WallOrnateKind::Swords:
        // s is -1 and then 1, mirroring each sword. The first blade runs from 90% of the width at
        // the top to 20% near the bottom, the second from 10% to 80%, so they cross in the middle.
        // Each sword gets a guard and a pommel at 14% or 86%.
        for (int s = -1; s <= 1; s += 2) {
            c.Line(static_cast<int>(W * (0.5 - s * 0.4)), static_cast<int>(H * 0.1),
                   static_cast<int>(W * (0.5 + s * 0.3)), static_cast<int>(H * 0.82), kWhite,
                   std::max(1, w / 14));
            c.Line(static_cast<int>(W * (0.5 + s * 0.15)), static_cast<int>(H * 0.78),
                   static_cast<int>(W * (0.5 + s * 0.45)), static_cast<int>(H * 0.66), kYellow,
                   std::max(1, w / 16));
            c.FillEllipse(W * (0.5 + s * 0.36), H * 0.9, W * 0.05, W * 0.05, kBrown);
        }
        break;
    case WallOrnateKind::Alcove:
        c.FillRect(0, 0, w, h, kGrey);
        c.FillEllipse(W / 2, H * 0.4, W * 0.38, H * 0.3, kShadow);
        c.FillRect(static_cast<int>(W * 0.12), static_cast<int>(H * 0.4),
                   static_cast<int>(W * 0.76), static_cast<int>(H * 0.5), kShadow);
        c.FillRect(static_cast<int>(W * 0.08), static_cast<int>(H * 0.88),
                   static_cast<int>(W * 0.84), std::max(1, h / 12), kWhite);
        // Odd variants put a red round object in the niche.
        if (variant % 2 == 1)
            c.ShadedEllipse(W / 2, H * 0.72, W * 0.12, H * 0.14, {kDarkRed, kRed, kOrange});
        break;
    case WallOrnateKind::Window:
    case WallOrnateKind::ArrowSlit:
        c.FillRect(0, 0, w, h, kGrey);
        c.ShadedRect(2, 2, w - 4, h - 4, {kLightBlue, kDarkBlue, kShadow}, true);
        // Only the window gets three mullions at the quarter points; the arrow slit keeps plain
        // glass.
        if (kind == WallOrnateKind::Window)
            for (int i = 1; i < 4; ++i) c.FillRect(i * w / 4 - 1, 2, 2, h - 4, kDarkGrey);
        break;
    case WallOrnateKind::Crack:
        // The crack is a three-segment zigzag from top centre to bottom centre, with two thin
        // branches running out to the side edges at mid-height.
        c.Line(w / 2, 0, w / 3, h / 3, kShadow, 2);
        c.Line(w / 3, h / 3, w * 2 / 3, h * 2 / 3, kShadow, 2);
        c.Line(w * 2 / 3, h * 2 / 3, w / 2, h - 1, kShadow, 2);
        c.Line(w / 3, h / 3, 0, h / 2, kShadow);
        c.Line(w * 2 / 3, h * 2 / 3, w - 1, h / 2, kShadow);
        break;
    case WallOrnateKind::Chain:
        // Links are spaced max(4, w) apart and alternate between wide and narrow, starting with a
        // wide one. With w 6, links start at rows 0, 6, 12 and so on.
        for (int y = 0; y < h; y += std::max(4, w)) {
            const bool across = (y / std::max(4, w)) % 2 == 0;
            c.FillEllipse(W / 2, y + std::max(4, w) / 2.0, across ? W * 0.45 : W * 0.2,
                          std::max(4, w) * 0.6, kGrey);
            c.FillEllipse(W / 2, y + std::max(4, w) / 2.0, across ? W * 0.2 : W * 0.05,
                          std::max(4, w) * 0.3, kBlack);
        }
        break;
    case WallOrnateKind::Rune:
        // A ring in the variant's dark colour surrounds a black disc, and three strokes in the
        // light colour are drawn over it, each at least 1 pixel thick.
        c.FillEllipse(W / 2, H / 2, W * 0.48, H * 0.48, VariantDark(variant));
        c.FillEllipse(W / 2, H / 2, W * 0.4, H * 0.4, kBlack);
        c.Line(w / 2, h / 6, w / 2, h * 5 / 6, VariantColour(variant), std::max(1, w / 12));
        c.Line(w / 4, h / 3, w * 3 / 4, h * 2 / 3, VariantColour(variant), std::max(1, w / 12));
        c.Line(w * 3 / 4, h / 3, w / 2, h / 2, VariantColour(variant), std::max(1, w / 12));
        break;
    case WallOrnateKind::Painting:
    case WallOrnateKind::Mirror:
        c.ShadedRect(0, 0, w, h, kGold);
        // A painting is a gold frame 3 pixels wide around a sky, a green hill outline and a yellow
        // sun. A mirror is an oval with a white glint line.
        if (kind == WallOrnateKind::Painting) {
            c.ShadedRect(3, 3, w - 6, h - 6, {kDarkBlue, kLightBlue}, true);
            c.FillPolygon({{3.0, H - 3},
                           {W * 0.35, H * 0.45},
                           {W * 0.6, H * 0.7},
                           {W * 0.75, H * 0.5},
                           {W - 3, H - 3}},
                          kDarkGreen);
            c.FillEllipse(W * 0.72, H * 0.28, W * 0.08, W * 0.08, kYellow);
        } else {
            c.FillEllipse(W / 2, H / 2, W * 0.4, H * 0.42, kDarkBlue);
            c.FillEllipse(W / 2, H / 2, W * 0.34, H * 0.36, kLightBlue);
            c.Line(static_cast<int>(W * 0.3), static_cast<int>(H * 0.35),
                   static_cast<int>(W * 0.45), static_cast<int>(H * 0.2), kWhite);
        }
        break;
    case WallOrnateKind::Fountain:
        c.ShadedEllipse(W / 2, H * 0.3, W * 0.4, H * 0.28, {kDarkGrey, kTan, kYellow});
        c.FillEllipse(W * 0.36, H * 0.25, W * 0.06, W * 0.06, kBlack);
        c.FillEllipse(W * 0.64, H * 0.25, W * 0.06, W * 0.06, kBlack);
        c.FillEllipse(W / 2, H * 0.45, W * 0.1, H * 0.06, kBlack);
        c.FillRect(static_cast<int>(W * 0.45), static_cast<int>(H * 0.45),
                   std::max(1, static_cast<int>(W * 0.1)), static_cast<int>(H * 0.4), kLightBlue);
        c.ShadedRect(static_cast<int>(W * 0.1), static_cast<int>(H * 0.82),
                     static_cast<int>(W * 0.8), static_cast<int>(H * 0.16), kStone);
        break;
    case WallOrnateKind::Moss:
        for (int i = 0; i < 40; ++i) {
            // Forty blobs are placed with sin and cos at unrelated rates, so they scatter over the
            // canvas yet land in the same places on every call. Every third blob is bright green.
            const double x = W * (0.5 + 0.45 * std::sin(i * 2.3));
            const double y = H * (0.5 + 0.45 * std::cos(i * 1.7));
            c.FillEllipse(x, y, W * 0.08, H * 0.06, i % 3 == 0 ? kGreen : kDarkGreen);
        }
        break;
    case WallOrnateKind::Candle:
        // The candle's top at 40% of the height is the flame's base, and a dark 2-pixel strip runs
        // along the bottom.
        c.ShadedRect(static_cast<int>(W * 0.25), static_cast<int>(H * 0.4),
                     static_cast<int>(W * 0.5), static_cast<int>(H * 0.55), {kTan, kWhite});
        c.FillRect(0, h - 2, w, 2, kDarkGrey);
        Flame(c, W / 2, H * 0.4, W * 0.6, H * 0.38);
        break;
    case WallOrnateKind::Tablet:
    case WallOrnateKind::Plaque: {
        c.ShadedRect(0, 0, w, h, kind == WallOrnateKind::Tablet ? kStone : kGold);
        c.FrameRect(0, 0, w, h, kShadow);
        // Variant modulo 6 picks the word. If the word is wider than the plaque less 4 pixels,
        // rows of lines stand in for writing, each shortened by (y * 7) % 9. With y 4 and y 8 the
        // lines are w - 7 and w - 8 long.
        const char* words[] = {"REST", "EXIT", "BEWARE", "VAULT", "NORTH", "KEEP OUT"};
        const char* word = words[variant % 6];
        if (Canvas::TextWidth(word) <= w - 4) {
            c.Text((w - Canvas::TextWidth(word)) / 2, (h - 7) / 2, word, kBlack);
        } else {
            for (int y = 4; y + 2 < h; y += 4) c.FillRect(3, y, w - 6 - (y * 7) % 9, 1, kShadow);
        }
        break;
    }
    case WallOrnateKind::SwitchPanel:
        c.ShadedRect(0, 0, w, h, kMetal);
        c.FrameRect(0, 0, w, h, kShadow);
        // Three lamps run down the panel. The one at variant modulo 3 is lit red, and the others
        // are dark red.
        for (int i = 0; i < 3; ++i)
            c.FillEllipse(W / 2, H * (0.22 + i * 0.28), W * 0.2, W * 0.2,
                          i == variant % 3 ? kRed : kDarkRed);
        break;
    }
}

// The view from the side: the front squeezed to half its width and shrinking in height towards
// the far edge, as a flat thing on a wall looks when passed at an angle.
Canvas SideView(WallOrnateKind kind, int variant, int width, int height) {
    // The front is drawn at twice the width, and every second column is taken, which halves it
    // across.
    Canvas front(width * 2, height);
    DrawFront(front, kind, variant);
    Canvas side(width, height);
    for (int x = 0; x < width; ++x) {
        // The scale falls linearly from 1 at the left column to about 0.8 at the right one.
        const double scale = 1.0 - 0.2 * x / std::max(1, width);
        for (int y = 0; y < height; ++y) {
            // Each side pixel reads the front row that its position maps back to, measured from
            // the centre. Rows that map outside the front stay as the canvas left them. With
            // height 40 and scale 0.8, y 4 reads row 0, while y 3 maps to -1.25 and is skipped.
            const double sy = (y - height / 2.0) / scale + height / 2.0;
            if (sy < 0 || sy >= height) continue;
            side.Set(x, y, front.At(2 * x, static_cast<int>(sy)));
        }
    }
    return side;
}

}  // namespace

// Picture 1 gives the side view; any other picture value gives the front drawn at the requested
// size.
Canvas DrawWallOrnate(WallOrnateKind kind, int variant, int picture, int width, int height) {
    if (picture == 1) return SideView(kind, variant, width, height);
    Canvas canvas(width, height);
    DrawFront(canvas, kind, variant);
    return canvas;
}

// Draws a floor ornate, leaning it for picture 1 and darkening some colours for group 2.
Canvas DrawFloorOrnate(FloorOrnateKind kind, int group, int picture, int width, int height) {
    Canvas c(width, height);
    const double W = width;
    const double H = height;
    // Picture 1 lies off to the side: the shape leans towards the far edge.
    const double lean = picture == 1 ? 0.12 : 0.0;
    // X maps fractional coordinates to pixels and shifts a point right by lean times its distance
    // from the bottom. With W 40 and lean 0.12, fx 0.5 at fy 0.5 lands at 22.4 instead of 20, and
    // a point at fy 1 does not move. Widths and radii are not leaned.
    auto X = [&](double fx, double fy) { return W * (fx + lean * (1.0 - fy)); };
    switch (kind) {
    case FloorOrnateKind::Puddle:
        c.FillEllipse(X(0.5, 0.5), H * 0.5, W * 0.44, H * 0.42, kDarkBlue);
        c.FillEllipse(X(0.45, 0.4), H * 0.42, W * 0.28, H * 0.22, kLightBlue);
        c.FillEllipse(X(0.4, 0.35), H * 0.35, W * 0.08, H * 0.08, kWhite);
        break;
    case FloorOrnateKind::Moss:
        for (int i = 0; i < 30; ++i) {
            const double fx = 0.5 + 0.42 * std::sin(i * 2.1);
            const double fy = 0.5 + 0.4 * std::cos(i * 1.3);
            c.FillEllipse(X(fx, fy), H * fy, W * 0.07, H * 0.14, i % 3 ? kDarkGreen : kGreen);
        }
        break;
    case FloorOrnateKind::Footprints:
        for (int i = 0; i < 4; ++i) {
            const double fy = 0.85 - i * 0.22;
            // The four prints alternate sides as they move up: fx 0.3, 0.65, 0.4 and 0.75 at fy
            // 0.85, 0.63, 0.41 and 0.19. Each has a smaller oval 0.1 above it.
            const double fx = 0.3 + (i % 2) * 0.3 + i * 0.05;
            c.FillEllipse(X(fx, fy), H * fy, W * 0.07, H * 0.1, kDarkBrown);
            c.FillEllipse(X(fx, fy - 0.1), H * (fy - 0.1), W * 0.05, H * 0.06, kDarkBrown);
        }
        break;
    case FloorOrnateKind::PressurePlate:
        c.FillPolygon({{X(0.15, 0.1), H * 0.1},
                       {X(0.85, 0.1), H * 0.1},
                       {X(0.98, 0.95), H * 0.95},
                       {X(0.02, 0.95), H * 0.95}},
                      kGrey);
        c.FillPolygon({{X(0.22, 0.25), H * 0.25},
                       {X(0.78, 0.25), H * 0.25},
                       {X(0.88, 0.8), H * 0.8},
                       {X(0.12, 0.8), H * 0.8}},
                      kDarkGrey);
        break;
    case FloorOrnateKind::RuneCircle:
        c.FillEllipse(X(0.5, 0.5), H * 0.5, W * 0.47, H * 0.46, kLightBlue);
        c.FillEllipse(X(0.5, 0.5), H * 0.5, W * 0.4, H * 0.36, kBlack);
        c.FillPolygon(
            {{X(0.5, 0.2), H * 0.2}, {X(0.72, 0.75), H * 0.75}, {X(0.28, 0.75), H * 0.75}},
            kDarkBlue);
        c.FillEllipse(X(0.5, 0.55), H * 0.55, W * 0.06, H * 0.12, kLightBlue);
        break;
    case FloorOrnateKind::Bones:
        for (int i = 0; i < 3; ++i) {
            const double fy = 0.3 + i * 0.25;
            // Three bones slant down to the right, about an eighth of the height thick and at
            // least 1 pixel.
            c.Line(static_cast<int>(X(0.2 + i * 0.1, fy)), static_cast<int>(H * fy),
                   static_cast<int>(X(0.75 - i * 0.05, fy + 0.1)), static_cast<int>(H * (fy + 0.1)),
                   kWhite, std::max(1, height / 8));
        }
        c.ShadedEllipse(X(0.75, 0.4), H * 0.4, W * 0.12, H * 0.3, {kDarkGrey, kTan, kWhite});
        break;
    case FloorOrnateKind::Drain:
        c.FillEllipse(X(0.5, 0.5), H * 0.5, W * 0.4, H * 0.44, kGrey);
        c.FillEllipse(X(0.5, 0.5), H * 0.5, W * 0.32, H * 0.34, kShadow);
        // Drain bars sit at 35%, 50% and 65% of the width, shifted by the lean at mid-height.
        for (int i = 1; i < 4; ++i)
            c.FillRect(static_cast<int>(X(0.2 + i * 0.15, 0.5)), static_cast<int>(H * 0.2), 1,
                       static_cast<int>(H * 0.6) + 1, kDarkGrey);
        break;
    case FloorOrnateKind::Weeds:
        for (int i = 0; i < 7; ++i) {
            const double fx = 0.1 + i * 0.13;
            // Each stem rises from near the bottom. Its tip is nudged sideways by sin(i * 3) and
            // alternates between 10% and 40% of the height.
            c.Line(static_cast<int>(X(fx, 0.95)), static_cast<int>(H * 0.95),
                   static_cast<int>(X(fx + 0.05 * std::sin(i * 3.0), 0.1)),
                   static_cast<int>(H * (0.1 + 0.3 * (i % 2))), i % 2 ? kGreen : kDarkGreen);
        }
        c.FillEllipse(X(0.45, 0.2), H * 0.2, W * 0.05, H * 0.14, kYellow);
        break;
    case FloorOrnateKind::Coins:
        for (int i = 0; i < 6; ++i) {
            const double fx = 0.2 + 0.12 * i;
            // Coins fall in three rows set by (i * 5) % 3, so for i from 0 to 5 the rows are 0.3,
            // 0.7, 0.5, 0.3, 0.7 and 0.5.
            const double fy = 0.3 + 0.4 * ((i * 5) % 3) / 2.0;
            c.ShadedEllipse(X(fx, fy), H * fy, W * 0.08, H * 0.18, kGold);
        }
        break;
    }
    // Groups further away are drawn in darker colours.
    if (group == 2) {
        // Only group 2 is changed. The three swaps turn white, light blue and yellow pixels into
        // grey, dark blue and orange, and every other colour stays.
        c.Recolour(kWhite, kGrey);
        c.Recolour(kLightBlue, kDarkBlue);
        c.Recolour(kYellow, kOrange);
    }
    return c;
}

}  // namespace sample
