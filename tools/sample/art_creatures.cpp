// Creature pictures: a front, side, back and attack view of each kind, scaled to the sizes the
// creature table gives.
#include "tools/sample/art.h"

#include <algorithm>
#include <cmath>

namespace sample {

namespace {

// Colouring of one creature. body is a ramp of palette indexes that goes to the shaded shapes and
// is also indexed for flat fills. accent marks details such as belts, horns and stingers, and eye
// is the eye or glow colour. Every ramp below has at least two entries, so body[0], body[1] and
// body.back() are always in range.
struct Look {
    Ramp body;
    std::uint8_t accent;
    std::uint8_t eye;
};

// Colourings per kind: variant 0 is the usual one.
Look LookOf(CreatureKind kind, int variant) {
    // The variant is reduced modulo 3, so variant 3 gives the same colouring as 0 and variant 4
    // the same as 1. Kinds with two colourings send both v == 1 and v == 2 to the second one. A
    // negative variant that is not a multiple of 3 gives a negative v, which also takes the
    // non-zero branch.
    const int v = variant % 3;
    switch (kind) {
    case CreatureKind::Slime:
        // Slime is the only kind with three colourings, one for each value of v.
        return v == 0   ? Look{{kDarkGreen, kGreen, kYellow}, kDarkGreen, kWhite}
               : v == 1 ? Look{{kDarkBlue, kLightBlue, kWhite}, kDarkBlue, kYellow}
                        : Look{{kDarkRed, kRed, kOrange}, kDarkRed, kYellow};
    case CreatureKind::Bat:
        return v == 0 ? Look{{kDarkBrown, kBrown, kTan}, kDarkBrown, kRed}
                      : Look{{kDarkGrey, kGrey, kWhite}, kDarkGrey, kYellow};
    case CreatureKind::Skeleton:
        return v == 0 ? Look{{kDarkGrey, kGrey, kWhite}, kGrey, kRed}
                      : Look{{kDarkBrown, kTan, kWhite}, kTan, kLightBlue};
    case CreatureKind::Ghost:
        return v == 0 ? Look{{kDarkBlue, kLightBlue, kWhite}, kLightBlue, kDarkBlue}
                      : Look{{kDarkGreen, kGreen, kWhite}, kGreen, kDarkGreen};
    case CreatureKind::Spider:
        return v == 0 ? Look{{kShadow, kDarkGrey, kGrey}, kDarkRed, kRed}
                      : Look{{kDarkBrown, kBrown, kTan}, kDarkBrown, kGreen};
    case CreatureKind::Worm:
        return v == 0 ? Look{{kDarkBrown, kBrown, kTan}, kDarkRed, kYellow}
                      : Look{{kDarkGreen, kGreen, kYellow}, kDarkGreen, kRed};
    case CreatureKind::Eye:
        return v == 0 ? Look{{kDarkRed, kRed, kOrange}, kDarkRed, kGreen}
                      : Look{{kDarkBlue, kLightBlue, kWhite}, kDarkBlue, kRed};
    case CreatureKind::Golem:
        // The golem's first colouring has a four-entry ramp, the longest in this table.
        return v == 0 ? Look{{kShadow, kDarkGrey, kGrey, kWhite}, kOrange, kYellow}
                      : Look{{kDarkBrown, kBrown, kTan}, kDarkGreen, kLightBlue};
    case CreatureKind::Knight:
        return v == 0 ? Look{{kDarkGrey, kGrey, kWhite}, kRed, kYellow}
                      : Look{{kShadow, kDarkGrey, kGrey}, kDarkBlue, kRed};
    case CreatureKind::Dragon:
        return v == 0 ? Look{{kDarkRed, kRed, kOrange}, kYellow, kYellow}
                      : Look{{kDarkGreen, kGreen, kYellow}, kTan, kRed};
    case CreatureKind::Rat:
        // Rats have one colouring whatever the variant; so do plants below.
        return Look{{kShadow, kDarkGrey, kGrey}, kTan, kRed};
    case CreatureKind::Mushroom:
        return v == 0 ? Look{{kDarkRed, kRed, kOrange}, kTan, kBlack}
                      : Look{{kDarkBlue, kLightBlue, kWhite}, kTan, kBlack};
    case CreatureKind::Wizard:
        // Wizard ramps hold only two entries, so for wizards body.back() is the same as body[1].
        return v == 0 ? Look{{kDarkBlue, kLightBlue}, kYellow, kYellow}
                      : Look{{kDarkRed, kRed}, kGreen, kGreen};
    case CreatureKind::Scorpion:
        return v == 0 ? Look{{kDarkBrown, kBrown, kTan}, kDarkRed, kRed}
                      : Look{{kShadow, kDarkGrey, kGrey}, kDarkBlue, kYellow};
    case CreatureKind::Plant:
        return Look{{kDarkGreen, kGreen, kYellow}, kRed, kWhite};
    case CreatureKind::Mummy:
        return v == 0 ? Look{{kDarkBrown, kTan, kWhite}, kBrown, kRed}
                      : Look{{kDarkGrey, kGrey, kWhite}, kDarkGrey, kGreen};
    }
    // Reached only for a kind value outside the listed enumerators, such as one cast from an
    // out-of-range integer.
    return Look{{kDarkGrey, kGrey, kWhite}, kRed, kWhite};
}

// Coordinates as fractions of the picture.
struct Frame {
    // Picture size in pixels, held as doubles so fractional coordinates scale without integer
    // truncation.
    double w, h;
    double X(double f) const { return f * w; }
    double Y(double f) const { return f * h; }
    // Rounds to the nearest pixel for the Canvas calls that take integers. With w = 48, Xi(0.12)
    // is lround(5.76) = 6, while X(0.12) stays 5.76.
    int Xi(double f) const { return static_cast<int>(std::lround(f * w)); }
    int Yi(double f) const { return static_cast<int>(std::lround(f * h)); }
};

// Two eyes facing the viewer, or one shifted to the facing side.
void Eyes(Canvas& c, const Frame& f, double cx, double cy, double spread, double r,
          std::uint8_t white, std::uint8_t pupil, CreatureView view) {
    // Back views get no eyes. Several drawers pass Back straight through and rely on this return.
    if (view == CreatureView::Back) return;
    // The radius is clamped to at least one pixel so that eyes stay visible in tiny pictures.
    const double rx = std::max(1.0, f.X(r));
    // f.Y(r) * w / h reduces to r * w, so the vertical radius follows the width rather than the
    // height, made 10 percent taller. Eyes therefore keep their shape whatever the picture's
    // aspect. With w = 40 and r = 0.08, rx = 3.2 and ry = 3.52.
    const double ry = std::max(1.0, f.Y(r) * f.w / f.h * 1.1);
    auto eye = [&](double x) {
        c.FillEllipse(f.X(x), f.Y(cy), rx, ry, white);
        // The pupil is skipped when the eye radius is under two pixels. Otherwise it is drawn at
        // half the radii, shifted right by a quarter of rx.
        if (rx >= 2.0) c.FillEllipse(f.X(x) + rx * 0.25, f.Y(cy), rx * 0.5, ry * 0.5, pupil);
    };
    // Side shows one eye, 1.3 spreads right of cx. Front and Attack both draw the mirrored pair.
    if (view == CreatureView::Side) {
        eye(cx + spread * 1.3);
    } else {
        eye(cx - spread);
        eye(cx + spread);
    }
}

void Slime(Canvas& c, const Frame& f, const Look& look, CreatureView view) {
    const bool attack = view == CreatureView::Attack;
    // Attack rears the body up, moving its top from 0.28 to 0.08 of the height.
    const double top = attack ? 0.08 : 0.28;
    // The ellipse spans from top down to 0.98. With top 0.28, its centre is at 0.63 and its
    // vertical radius is 0.35. The side view is slightly narrower.
    c.ShadedEllipse(f.X(0.5), f.Y((top + 0.98) / 2), f.X(view == CreatureView::Side ? 0.44 : 0.47),
                    f.Y((0.98 - top) / 2), look.body);
    // Accent strip along the base, 0.76 wide from 0.12, so it stays inside the body's horizontal
    // extent.
    c.FillRect(f.Xi(0.12), f.Yi(0.92), f.Xi(0.76), f.Yi(0.06), look.accent);
    // Drips along the base.
    for (double x : {0.2, 0.45, 0.7})
        c.FillEllipse(f.X(x), f.Y(0.95), f.X(0.05), f.Y(0.04), look.body[1]);
    // Eyes are placed relative to top, so they rise with the body in Attack.
    Eyes(c, f, 0.5, top + 0.22, 0.13, 0.08, look.eye, kBlack, view);
    if (view == CreatureView::Back) {
        // The back view gets only a highlight in the ramp's last colour, where the face would be.
        c.FillEllipse(f.X(0.36), f.Y(top + 0.18), f.X(0.08), f.Y(0.05), look.body.back());
    } else if (attack) {
        // Attack opens a black mouth with a smaller red tongue painted over its lower half.
        c.FillEllipse(f.X(0.5), f.Y(0.66), f.X(0.2), f.Y(0.14), kBlack);
        c.FillEllipse(f.X(0.5), f.Y(0.72), f.X(0.12), f.Y(0.06), kRed);
    } else {
        // The side mouth sits at 0.68, under the single side eye, which Eyes places at 0.5 + 0.13
        // * 1.3 ≈ 0.67.
        const double mx = view == CreatureView::Side ? 0.68 : 0.5;
        c.Line(f.Xi(mx - 0.12), f.Yi(top + 0.4), f.Xi(mx + 0.12), f.Yi(top + 0.4), kBlack);
    }
}

void Bat(Canvas& c, const Frame& f, const Look& look, CreatureView view) {
    const bool attack = view == CreatureView::Attack;
    // Attack lifts the wing tips from 0.3 to 0.05.
    const double wingTip = attack ? 0.05 : 0.3;
    const std::uint8_t wing = look.body[1];
    if (view == CreatureView::Side) {
        // The side view has one wing, on the left; the body drawn afterwards covers its root.
        c.FillPolygon({{f.X(0.45), f.Y(0.4)},
                       {f.X(0.1), f.Y(0.1)},
                       {f.X(0.05), f.Y(0.65)},
                       {f.X(0.25), f.Y(0.55)},
                       {f.X(0.35), f.Y(0.7)}},
                      wing);
    } else {
        // side runs -1 then +1. X mirrors each offset d about the centre, so one point list draws
        // both wings.
        for (int side = -1; side <= 1; side += 2) {
            auto X = [&](double d) { return f.X(0.5 + side * d); };
            c.FillPolygon({{X(0.08), f.Y(0.35)},
                           {X(0.48), f.Y(wingTip)},
                           {X(0.47), f.Y(0.62)},
                           {X(0.38), f.Y(0.52)},
                           {X(0.3), f.Y(0.66)},
                           {X(0.2), f.Y(0.55)},
                           {X(0.1), f.Y(0.68)}},
                          wing);
            // Dark line along the wing's upper edge, from the shoulder to just below the tip.
            c.Line(static_cast<int>(X(0.08)), f.Yi(0.35), static_cast<int>(X(0.47)),
                   f.Yi(wingTip + 0.02), look.body[0]);
        }
    }
    // Side moves the body right to 0.55 so the single left wing shows beside it.
    const double bx = view == CreatureView::Side ? 0.55 : 0.5;
    c.ShadedEllipse(f.X(bx), f.Y(0.5), f.X(0.12), f.Y(0.22), look.body);
    c.ShadedEllipse(f.X(bx), f.Y(0.3), f.X(0.1), f.Y(0.1), look.body);
    // The two ear triangles mirror each other about bx.
    c.FillPolygon(
        {{f.X(bx - 0.09), f.Y(0.26)}, {f.X(bx - 0.07), f.Y(0.1)}, {f.X(bx - 0.02), f.Y(0.22)}},
        look.body[1]);
    c.FillPolygon(
        {{f.X(bx + 0.09), f.Y(0.26)}, {f.X(bx + 0.07), f.Y(0.1)}, {f.X(bx + 0.02), f.Y(0.22)}},
        look.body[1]);
    // The pupil colour equals the eye colour, so bat eyes are solid dots. With r = 0.025, a
    // 32-pixel-wide picture gives rx = max(1, 0.8) = 1, which is below the pupil threshold anyway.
    Eyes(c, f, bx, 0.29, 0.04, 0.025, look.eye, look.eye, view);
    if (attack) {
        // Attack adds two fangs, each one pixel wide and at least one pixel tall.
        c.FillRect(f.Xi(bx - 0.03), f.Yi(0.35), 1, std::max(1, f.Yi(0.04)), kWhite);
        c.FillRect(f.Xi(bx + 0.02), f.Yi(0.35), 1, std::max(1, f.Yi(0.04)), kWhite);
    }
}

void Skeleton(Canvas& c, const Frame& f, const Look& look, CreatureView view) {
    // Bones use the middle ramp entry. Ribs use the last entry so that they stand out against the
    // spine.
    const std::uint8_t bone = look.body[1];
    const std::uint8_t light = look.body.back();
    const bool side = view == CreatureView::Side;
    const double cx = side ? 0.52 : 0.5;
    // Stroke thickness is 5 percent of the width, never below one pixel.
    const int t = std::max(1, f.Xi(0.05));
    // Legs and arms.
    c.Line(f.Xi(cx - 0.08), f.Yi(0.62), f.Xi(cx - 0.12), f.Yi(0.98), bone, t);
    c.Line(f.Xi(cx + 0.08), f.Yi(0.62), f.Xi(cx + 0.12), f.Yi(0.98), bone, t);
    // Attack raises the right arm and adds a grey weapon one pixel thicker, running from the hand
    // to the top edge. The left arm hangs down and out.
    if (view == CreatureView::Attack) {
        c.Line(f.Xi(cx + 0.2), f.Yi(0.3), f.Xi(cx + 0.36), f.Yi(0.12), bone, t);
        c.Line(f.Xi(cx + 0.36), f.Yi(0.14), f.Xi(cx + 0.44), f.Yi(0.0), kGrey, t + 1);
        c.Line(f.Xi(cx - 0.2), f.Yi(0.3), f.Xi(cx - 0.3), f.Yi(0.55), bone, t);
    } else if (!side) {
        // Front and back show both arms hanging. The side view shows one arm reaching forward.
        c.Line(f.Xi(cx - 0.2), f.Yi(0.3), f.Xi(cx - 0.26), f.Yi(0.6), bone, t);
        c.Line(f.Xi(cx + 0.2), f.Yi(0.3), f.Xi(cx + 0.26), f.Yi(0.6), bone, t);
    } else {
        c.Line(f.Xi(cx), f.Yi(0.3), f.Xi(cx + 0.12), f.Yi(0.58), bone, t);
    }
    // Spine, ribs, pelvis.
    c.Line(f.Xi(cx), f.Yi(0.22), f.Xi(cx), f.Yi(0.6), bone, t);
    const double ribWidth = side ? 0.1 : 0.18;
    // Four ribs, 0.065 apart from 0.3, each 0.02 shorter on each side than the one above. In front
    // the first spans cx ± 0.18 and the last cx ± 0.12.
    for (int r = 0; r < 4; ++r) {
        const double y = 0.3 + r * 0.065;
        c.Line(f.Xi(cx - ribWidth + r * 0.02), f.Yi(y), f.Xi(cx + ribWidth - r * 0.02), f.Yi(y),
               light, std::max(1, f.Yi(0.02)));
    }
    // Pelvis at the bottom end of the spine.
    c.ShadedEllipse(f.X(cx), f.Y(0.62), f.X(side ? 0.08 : 0.14), f.Y(0.05), look.body);
    // Skull.
    c.ShadedEllipse(f.X(cx + (side ? 0.04 : 0.0)), f.Y(0.12), f.X(0.16), f.Y(0.11), look.body);
    // Jaw under the skull. In side view it shifts by 0.08, twice the skull's own shift.
    c.FillRect(f.Xi(cx - 0.07 + (side ? 0.08 : 0.0)), f.Yi(0.2), f.Xi(0.14), f.Yi(0.05), bone);
    // Checked here as well, because the mouth line below has no back-view exit of its own.
    if (view != CreatureView::Back) {
        // The sockets are black with the eye colour as pupil, so the colour shows as a glow inside
        // dark holes.
        Eyes(c, f, cx + (side ? 0.04 : 0.0), 0.11, 0.065, 0.045, kBlack, look.eye, view);
        c.FillRect(f.Xi(cx - 0.05 + (side ? 0.1 : 0.0)), f.Yi(0.21), f.Xi(0.1), 1, kBlack);
    }
}

void Ghost(Canvas& c, const Frame& f, const Look& look, CreatureView view) {
    const bool attack = view == CreatureView::Attack;
    // Sheet outline: the two upper corners at 0.35, followed by nine hem points.
    std::vector<std::pair<double, double>> sheet = {{f.X(0.15), f.Y(0.35)}, {f.X(0.85), f.Y(0.35)}};
    // i from 0 to 8 walks x from 0.85 back to 0.15 in steps of 0.0875. The y value alternates
    // between 0.98 on even i and 0.86 on odd i, giving a zigzag hem that starts and ends low.
    for (int i = 0; i <= 8; ++i) {
        const double x = 0.85 - i * 0.7 / 8;
        sheet.push_back({f.X(x), f.Y(i % 2 == 0 ? 0.98 : 0.86)});
    }
    c.FillPolygon(sheet, look.body[1]);
    // The head ellipse and the shaded rectangle reaching down to 0.85 cover the polygon's upper
    // part, so only the hem shows from it.
    c.ShadedEllipse(f.X(0.5), f.Y(0.35), f.X(0.35), f.Y(0.3), look.body);
    c.ShadedRect(f.Xi(0.15), f.Yi(0.35), f.Xi(0.7), f.Yi(0.5), look.body);
    // Attack adds arm flaps that reach to both side edges.
    if (attack) {
        c.FillPolygon({{f.X(0.2), f.Y(0.45)}, {f.X(0.0), f.Y(0.3)}, {f.X(0.05), f.Y(0.5)}},
                      look.body[1]);
        c.FillPolygon({{f.X(0.8), f.Y(0.45)}, {f.X(1.0), f.Y(0.3)}, {f.X(0.95), f.Y(0.5)}},
                      look.body[1]);
    }
    // The eye colour is also the pupil, so the eyes are solid.
    Eyes(c, f, 0.5, 0.32, 0.12, 0.07, look.eye, look.eye, view);
    if (view != CreatureView::Back) {
        const double mx = view == CreatureView::Side ? 0.66 : 0.5;
        // Mouth in the eye colour, twice as large when attacking. The side view moves it to 0.66.
        c.FillEllipse(f.X(mx), f.Y(0.5), f.X(attack ? 0.1 : 0.05), f.Y(attack ? 0.1 : 0.05),
                      look.eye);
    }
}

void Spider(Canvas& c, const Frame& f, const Look& look, CreatureView view) {
    const bool attack = view == CreatureView::Attack;
    // Legs are 3 percent of the width thick, at least one pixel.
    const int t = std::max(1, f.Xi(0.03));
    for (int side = -1; side <= 1; side += 2) {
        // Side skips the left legs (side = -1), leaving four.
        if (view == CreatureView::Side && side < 0) continue;
        // Each leg runs from a hip 0.1 out from the centre to a knee 0.22 above the hip, then down
        // to a foot at 0.95. Rear legs spread further. For leg 2 on the right, the hip is at y
        // 0.61, the knee at (0.81, 0.39) and the foot at (0.91, 0.95).
        for (int leg = 0; leg < 4; ++leg) {
            const double y = 0.45 + leg * 0.08;
            const double kneeX = 0.5 + side * (0.25 + leg * 0.03);
            // In Attack the front pair (leg 0) is raised: the knee goes to 0.05 and the foot to
            // 0.2 instead of the floor.
            const double kneeY = (attack && leg == 0) ? 0.05 : y - 0.22;
            const double footX = 0.5 + side * (0.45 - leg * 0.02);
            const double footY = (attack && leg == 0) ? 0.2 : 0.95;
            c.Line(f.Xi(0.5 + side * 0.1), f.Yi(y), f.Xi(kneeX), f.Yi(kneeY), look.body[1], t);
            c.Line(f.Xi(kneeX), f.Yi(kneeY), f.Xi(footX), f.Yi(footY), look.body[1], t);
        }
    }
    // Both body ellipses are drawn after the legs, so they cover the leg roots.
    c.ShadedEllipse(f.X(0.5), f.Y(0.42), f.X(0.24), f.Y(0.2), look.body);
    c.ShadedEllipse(f.X(0.5), f.Y(0.62), f.X(0.14), f.Y(0.12), look.body);
    // The back view shows an accent mark on the body and stops before the eyes and fangs.
    if (view == CreatureView::Back) {
        c.FillEllipse(f.X(0.5), f.Y(0.4), f.X(0.08), f.Y(0.1), look.accent);
        return;
    }
    // Four small eyes across x 0.42 to 0.585. i = 0 and i = 3 sit at 0.6; the middle two sit 0.04
    // higher.
    for (int i = 0; i < 4; ++i)
        c.FillEllipse(f.X(0.42 + i * 0.055), f.Y(0.6 - (i % 3 == 0 ? 0 : 0.04)), f.X(0.025),
                      f.Y(0.025), look.eye);
    c.Line(f.Xi(0.45), f.Yi(0.7), f.Xi(0.43), f.Yi(0.78), kWhite);
    c.Line(f.Xi(0.55), f.Yi(0.7), f.Xi(0.57), f.Yi(0.78), kWhite);
}

void Worm(Canvas& c, const Frame& f, const Look& look, CreatureView view) {
    const bool attack = view == CreatureView::Attack;
    // Segments run from t = 0 at the bottom to t = 1 at the top, in steps of 0.2.
    const int segments = 6;
    for (int i = 0; i < segments; ++i) {
        const double t = static_cast<double>(i) / (segments - 1);
        // Sideways offset: a wide, slow curve in side view, and a smaller, faster wiggle in the
        // other views.
        const double sway =
            view == CreatureView::Side ? 0.15 * std::sin(t * 3.0) : 0.06 * std::sin(t * 5.0);
        // The top segment sits at 0.28, or 0.18 in Attack, and widths shrink from 0.3 to 0.24
        // going up. Each segment is painted over the one below it.
        const double y = 0.9 - t * (attack ? 0.72 : 0.62);
        c.ShadedEllipse(f.X(0.5 + sway), f.Y(y), f.X(0.3 - t * 0.06), f.Y(0.1), look.body);
        // A dark line just below each segment's centre marks the joint.
        c.Line(f.Xi(0.3 + sway), f.Yi(y + 0.02), f.Xi(0.7 + sway), f.Yi(y + 0.02), look.body[0]);
    }
    if (view == CreatureView::Back) return;
    // The mouth is at the same height as the top segment, and opens wider when attacking.
    const double headY = attack ? 0.18 : 0.28;
    const double open = attack ? 0.13 : 0.06;
    const double hx = view == CreatureView::Side ? 0.58 : 0.5;
    c.FillEllipse(f.X(hx), f.Y(headY), f.X(0.18), f.Y(open), kBlack);
    c.FillEllipse(f.X(hx), f.Y(headY), f.X(0.1), f.Y(open * 0.5), look.accent);
    // Five white teeth, single pixels 0.07 apart, along the top edge of the mouth.
    for (int i = 0; i < 5; ++i)
        c.Set(f.Xi(hx - 0.14 + i * 0.07), f.Yi(headY - open + 0.02), kWhite);
}

void Eye(Canvas& c, const Frame& f, const Look& look, CreatureView view) {
    const bool attack = view == CreatureView::Attack;
    // Five stalks hang below the body, their lower ends nudged by 0.05 * sin(2i). They are drawn
    // first so the body covers their tops.
    for (int i = 0; i < 5; ++i) {
        const double x = 0.25 + i * 0.125;
        c.Line(f.Xi(x), f.Yi(0.7), f.Xi(x + 0.05 * std::sin(i * 2.0)), f.Yi(0.98), look.body[1],
               std::max(1, f.Xi(0.04)));
    }
    c.ShadedEllipse(f.X(0.5), f.Y(0.45), f.X(0.42), f.Y(0.38), look.body);
    if (view == CreatureView::Back) return;
    const double ex = view == CreatureView::Side ? 0.66 : 0.5;
    // The side view narrows the eye and moves it right.
    const double erx = view == CreatureView::Side ? 0.16 : 0.27;
    c.FillEllipse(f.X(ex), f.Y(0.45), f.X(erx), f.Y(0.2), kWhite);
    // The iris turns red in Attack. The braces give both arms of the conditional the type
    // std::uint8_t.
    c.FillEllipse(f.X(ex), f.Y(0.45), f.X(erx * 0.5), f.Y(0.14),
                  attack ? std::uint8_t{kRed} : look.eye);
    c.FillEllipse(f.X(ex), f.Y(0.45), f.X(erx * 0.2), f.Y(0.07), kBlack);
    // Brow line across the eye's width, in the ramp's first colour.
    c.Line(f.Xi(ex - erx), f.Yi(0.3), f.Xi(ex + erx), f.Yi(0.3), look.body[0]);
    // Attack adds three yellow rays from the pupil to the top edge, at ex - 0.15, ex and ex +
    // 0.15.
    if (attack)
        for (int i = 1; i < 4; ++i)
            c.Line(f.Xi(ex), f.Yi(0.45), f.Xi(ex - 0.3 + i * 0.15), f.Yi(0.0), kYellow);
}

void Golem(Canvas& c, const Frame& f, const Look& look, CreatureView view) {
    const bool attack = view == CreatureView::Attack;
    const bool side = view == CreatureView::Side;
    // The body is centred: bodyW 0.56 gives bx 0.22, and the side width 0.4 gives 0.3.
    const double bodyW = side ? 0.4 : 0.56;
    const double bx = 0.5 - bodyW / 2;
    // Legs come first, then the body and head, so the body covers the tops of the legs.
    c.ShadedRect(f.Xi(0.3), f.Yi(0.7), f.Xi(0.14), f.Yi(0.3), look.body);
    c.ShadedRect(f.Xi(0.56), f.Yi(0.7), f.Xi(0.14), f.Yi(0.3), look.body);
    c.ShadedRect(f.Xi(bx), f.Yi(0.25), f.Xi(bodyW), f.Yi(0.47), look.body);
    c.ShadedRect(f.Xi(0.36), f.Yi(0.05), f.Xi(0.28), f.Yi(0.2), look.body);
    if (!side) {
        // Attack raises both arms to start at 0.02, near the top edge.
        const double armY = attack ? 0.02 : 0.28;
        c.ShadedRect(f.Xi(0.02), f.Yi(armY), f.Xi(0.18), f.Yi(0.42), look.body);
        c.ShadedRect(f.Xi(0.8), f.Yi(armY), f.Xi(0.18), f.Yi(0.42), look.body);
    } else {
        // The side view has a single arm drawn over the body.
        c.ShadedRect(f.Xi(0.45), f.Yi(0.3), f.Xi(0.16), f.Yi(0.4), look.body);
    }
    // Cracks and the glowing core.
    c.Line(f.Xi(bx + 0.1), f.Yi(0.3), f.Xi(bx + 0.2), f.Yi(0.45), kBlack);
    // The second crack stroke continues from where the first one ends.
    c.Line(f.Xi(bx + 0.2), f.Yi(0.45), f.Xi(bx + 0.15), f.Yi(0.6), kBlack);
    if (view != CreatureView::Back) {
        // The glowing core in the accent colour, hidden in the back view together with the eyes.
        c.FillEllipse(f.X(0.5), f.Y(0.45), f.X(0.07), f.Y(0.06), look.accent);
        Eyes(c, f, side ? 0.46 : 0.5, 0.14, 0.06, 0.035, look.eye, look.eye, view);
    }
}

void Knight(Canvas& c, const Frame& f, const Look& look, CreatureView view) {
    const bool side = view == CreatureView::Side;
    const bool attack = view == CreatureView::Attack;
    c.ShadedRect(f.Xi(0.33), f.Yi(0.62), f.Xi(0.14), f.Yi(0.38), look.body);
    c.ShadedRect(f.Xi(0.53), f.Yi(0.62), f.Xi(0.14), f.Yi(0.38), look.body);
    // The torso is narrower in side view; the belt below is in the accent colour.
    c.ShadedEllipse(f.X(0.5), f.Y(0.45), f.X(side ? 0.16 : 0.24), f.Y(0.22), look.body);
    c.FillRect(f.Xi(0.3), f.Yi(0.6), f.Xi(0.4), f.Yi(0.05), look.accent);
    // Helmet with a visor slit and a plume.
    c.ShadedEllipse(f.X(0.5), f.Y(0.15), f.X(0.14), f.Y(0.13), look.body);
    // The plume triangle rises from the helmet top. The side view sweeps its tip back to 0.3.
    c.FillPolygon(
        {{f.X(0.47), f.Y(0.03)}, {f.X(0.53), f.Y(0.03)}, {f.X(side ? 0.3 : 0.5), f.Y(0.0)}},
        look.accent);
    c.FillRect(f.Xi(0.45), f.Yi(0.0), f.Xi(0.1), f.Yi(0.04), look.accent);
    if (view != CreatureView::Back) {
        // Visor slit: wide and placed left in front, short and placed right in side view. One
        // pixel in the eye colour shows inside it.
        const double vx = side ? 0.54 : 0.38;
        c.FillRect(f.Xi(vx), f.Yi(0.14), f.Xi(side ? 0.1 : 0.24), std::max(1, f.Yi(0.025)), kBlack);
        c.Set(f.Xi(vx + 0.05), f.Yi(0.145), look.eye);
    }
    // Sword and shield.
    if (attack) {
        // Attack raises the sword diagonally to the upper right, with a yellow crossguard.
        c.Line(f.Xi(0.72), f.Yi(0.35), f.Xi(0.95), f.Yi(0.02), kWhite, std::max(1, f.Xi(0.04)));
        c.FillRect(f.Xi(0.66), f.Yi(0.33), f.Xi(0.14), std::max(1, f.Yi(0.03)), kYellow);
    } else if (view != CreatureView::Back) {
        // Other views except Back hold the sword upright at 0.82. The back view shows no sword.
        c.Line(f.Xi(0.82), f.Yi(0.2), f.Xi(0.82), f.Yi(0.75), kWhite, std::max(1, f.Xi(0.04)));
        c.FillRect(f.Xi(0.74), f.Yi(0.55), f.Xi(0.16), std::max(1, f.Yi(0.03)), kYellow);
    }
    // The shield, a five-point polygon on the left, is drawn in every view except Side, including
    // Back.
    if (!side) {
        c.FillPolygon({{f.X(0.04), f.Y(0.32)},
                       {f.X(0.3), f.Y(0.32)},
                       {f.X(0.3), f.Y(0.58)},
                       {f.X(0.17), f.Y(0.7)},
                       {f.X(0.04), f.Y(0.58)}},
                      look.accent);
        c.FillRect(f.Xi(0.155), f.Yi(0.36), std::max(1, f.Xi(0.03)), f.Yi(0.28), kYellow);
    }
}

void Dragon(Canvas& c, const Frame& f, const Look& look, CreatureView view) {
    const bool attack = view == CreatureView::Attack;
    const bool side = view == CreatureView::Side;
    // The wings use the ramp's first colour and are mirrored the same way as the bat's. Side keeps
    // only the right wing.
    for (int s = -1; s <= 1; s += 2) {
        if (side && s < 0) continue;
        auto X = [&](double d) { return f.X(0.5 + s * d); };
        c.FillPolygon({{X(0.1), f.Y(0.45)},
                       {X(0.48), f.Y(0.1)},
                       {X(0.44), f.Y(0.55)},
                       {X(0.3), f.Y(0.5)},
                       {X(0.2), f.Y(0.6)}},
                      look.body[0]);
    }
    c.ShadedEllipse(f.X(0.5), f.Y(0.66), f.X(0.24), f.Y(0.26), look.body);
    // The belly patch is in the accent colour.
    c.FillEllipse(f.X(0.5), f.Y(0.7), f.X(0.12), f.Y(0.18), look.accent);
    c.ShadedRect(f.Xi(0.44), f.Yi(0.28), f.Xi(0.12), f.Yi(0.2), look.body);
    // The side view moves the head right to 0.6; the horns and eyes follow hx.
    const double hx = side ? 0.6 : 0.5;
    c.ShadedEllipse(f.X(hx), f.Y(0.24), f.X(0.15), f.Y(0.12), look.body);
    c.FillPolygon(
        {{f.X(hx - 0.1), f.Y(0.16)}, {f.X(hx - 0.16), f.Y(0.0)}, {f.X(hx - 0.04), f.Y(0.13)}},
        look.accent);
    c.FillPolygon(
        {{f.X(hx + 0.1), f.Y(0.16)}, {f.X(hx + 0.16), f.Y(0.0)}, {f.X(hx + 0.04), f.Y(0.13)}},
        look.accent);
    // Black pupils on eyes in the eye colour.
    Eyes(c, f, hx, 0.21, 0.06, 0.03, look.eye, kBlack, view);
    // Attack opens a black mouth and adds flame: an orange trapezoid widening downward from the
    // mouth, with a narrower yellow core painted over it.
    if (attack) {
        c.FillEllipse(f.X(hx), f.Y(0.33), f.X(0.07), f.Y(0.05), kBlack);
        c.FillPolygon({{f.X(hx - 0.05), f.Y(0.36)},
                       {f.X(hx + 0.05), f.Y(0.36)},
                       {f.X(hx + 0.3), f.Y(0.6)},
                       {f.X(hx - 0.3), f.Y(0.6)}},
                      kOrange);
        c.FillPolygon({{f.X(hx - 0.03), f.Y(0.37)},
                       {f.X(hx + 0.03), f.Y(0.37)},
                       {f.X(hx + 0.15), f.Y(0.55)},
                       {f.X(hx - 0.15), f.Y(0.55)}},
                      kYellow);
    }
}

void Rat(Canvas& c, const Frame& f, const Look& look, CreatureView view) {
    const bool side = view == CreatureView::Side;
    // The tail is drawn first so the body covers its root. In side view it trails to the far left;
    // otherwise it reaches up to the right.
    c.Line(f.Xi(0.5), f.Yi(0.9), f.Xi(side ? 0.02 : 0.9), f.Yi(side ? 0.7 : 0.6), look.accent,
           std::max(1, f.Xi(0.03)));
    c.ShadedEllipse(f.X(0.5), f.Y(0.65), f.X(side ? 0.4 : 0.32), f.Y(0.3), look.body);
    const double hx = side ? 0.72 : 0.5;
    // Attack raises the head from 0.4 to 0.3. hy repeats the same choice for placing the features.
    c.ShadedEllipse(f.X(hx), f.Y(view == CreatureView::Attack ? 0.3 : 0.4), f.X(0.2), f.Y(0.18),
                    look.body);
    const double hy = view == CreatureView::Attack ? 0.3 : 0.4;
    // Round accent ears at hy - 0.17, one on each side of hx.
    c.FillEllipse(f.X(hx - 0.15), f.Y(hy - 0.17), f.X(0.09), f.Y(0.09), look.accent);
    c.FillEllipse(f.X(hx + 0.15), f.Y(hy - 0.17), f.X(0.09), f.Y(0.09), look.accent);
    // The back view keeps only the tail, body, head and ears.
    if (view == CreatureView::Back) return;
    Eyes(c, f, hx, hy - 0.03, 0.07, 0.03, look.eye, look.eye, view);
    c.FillEllipse(f.X(hx + (side ? 0.14 : 0.0)), f.Y(hy + 0.1), f.X(0.03), f.Y(0.03), kBlack);
    // Grey whiskers from 0.05 to 0.28 on each side of hx, rising slightly outward.
    for (int s = -1; s <= 1; s += 2)
        c.Line(f.Xi(hx + s * 0.05), f.Yi(hy + 0.1), f.Xi(hx + s * 0.28), f.Yi(hy + 0.06), kGrey);
    // Attack bares a white tooth block under the nose.
    if (view == CreatureView::Attack)
        c.FillRect(f.Xi(hx - 0.03), f.Yi(hy + 0.13), f.Xi(0.06), f.Yi(0.05), kWhite);
}

void Mushroom(Canvas& c, const Frame& f, const Look& look, CreatureView view) {
    const bool attack = view == CreatureView::Attack;
    // The stem uses its own four-entry ramp, so it looks the same in every colouring.
    c.ShadedRect(f.Xi(0.32), f.Yi(0.4), f.Xi(0.36), f.Yi(0.55), {kDarkBrown, kBrown, kTan, kWhite});
    c.FillRect(f.Xi(0.25), f.Yi(0.93), f.Xi(0.5), f.Yi(0.07), kDarkBrown);
    // Attack raises the cap top to the edge: the vertical radius becomes 0.35 and the cap spans 0
    // to 0.7. Otherwise the radius is 0.3 and the cap spans 0.05 to 0.65.
    const double capTop = attack ? 0.0 : 0.05;
    c.ShadedEllipse(f.X(0.5), f.Y(0.35), f.X(0.48), f.Y(0.35 - capTop), look.body);
    c.FillRect(0, f.Yi(0.38), f.Xi(1.0), f.Yi(0.35), kBlack);
    c.FillRect(f.Xi(0.32), f.Yi(0.38), f.Xi(0.36), f.Yi(0.1), kBrown);
    // Gill rim along 0.38, in the ramp's first colour.
    c.FillEllipse(f.X(0.5), f.Y(0.38), f.X(0.47), f.Y(0.04), look.body[0]);
    // Four white spots at fixed places on the cap.
    for (auto [x, y] : {std::pair{0.3, 0.18}, {0.55, 0.12}, {0.72, 0.25}, {0.42, 0.28}})
        c.FillEllipse(f.X(x), f.Y(y), f.X(0.06), f.Y(0.045), kWhite);
    if (view == CreatureView::Back) return;
    Eyes(c, f, 0.5, 0.55, 0.07, 0.035, kBlack, kBlack, view);
    const double mx = view == CreatureView::Side ? 0.58 : 0.5;
    if (attack)
        c.FillEllipse(f.X(mx), f.Y(0.72), f.X(0.08), f.Y(0.07), kBlack);
    else
        c.Line(f.Xi(mx - 0.06), f.Yi(0.7), f.Xi(mx + 0.06), f.Yi(0.7), kBlack);
}

void Wizard(Canvas& c, const Frame& f, const Look& look, CreatureView view) {
    const bool attack = view == CreatureView::Attack;
    const bool side = view == CreatureView::Side;
    // Staff with its orb.
    const double sx = attack ? 0.85 : (side ? 0.7 : 0.8);
    // The staff stands at 0.8, moves to 0.7 in side view and to 0.85 in Attack. The orb at its top
    // follows sx.
    c.Line(f.Xi(sx), f.Yi(0.12), f.Xi(sx), f.Yi(0.99), kBrown, std::max(1, f.Xi(0.035)));
    // The orb's ramp is built around the accent colour, so it matches the belt and the attack
    // rays.
    c.ShadedEllipse(f.X(sx), f.Y(0.1), f.X(0.07), f.Y(0.06), {kDarkGrey, look.accent, kWhite});
    // The robe is an outer triangle in the ramp's first colour, with a narrower inner triangle in
    // its second colour. Both reach the bottom edge.
    c.FillPolygon({{f.X(0.5), f.Y(0.12)},
                   {f.X(side ? 0.74 : 0.8), f.Y(1.0)},
                   {f.X(side ? 0.26 : 0.2), f.Y(1.0)}},
                  look.body[0]);
    c.FillPolygon({{f.X(0.5), f.Y(0.2)},
                   {f.X(side ? 0.66 : 0.7), f.Y(1.0)},
                   {f.X(side ? 0.4 : 0.3), f.Y(1.0)}},
                  look.body[1]);
    // Pointed hat in the ramp's first colour.
    c.FillPolygon({{f.X(0.5), f.Y(0.0)}, {f.X(0.68), f.Y(0.3)}, {f.X(0.32), f.Y(0.3)}},
                  look.body[0]);
    c.FillRect(f.Xi(0.3), f.Yi(0.62), f.Xi(0.4), std::max(1, f.Yi(0.03)), look.accent);
    if (view != CreatureView::Back) {
        // Dark face shadow with the eyes inside it, then a white beard triangle below.
        c.FillEllipse(f.X(side ? 0.56 : 0.5), f.Y(0.25), f.X(0.1), f.Y(0.07), kBlack);
        Eyes(c, f, side ? 0.54 : 0.5, 0.24, 0.04, 0.02, look.eye, look.eye, view);
        c.FillPolygon({{f.X(0.44), f.Y(0.3)}, {f.X(0.56), f.Y(0.3)}, {f.X(0.5), f.Y(0.48)}},
                      kWhite);
    }
    if (attack)
        for (int i = 0; i < 6; ++i) {
            // 1.047 is close to π/3, so the six attack rays are about 60 degrees apart around the
            // orb. They reach 0.12 across and 0.1 up or down.
            const double a = i * 1.047;
            c.Line(f.Xi(sx), f.Yi(0.1), f.Xi(sx + 0.12 * std::cos(a)),
                   f.Yi(0.1 + 0.1 * std::sin(a)), look.accent);
        }
}

void Scorpion(Canvas& c, const Frame& f, const Look& look, CreatureView view) {
    const bool attack = view == CreatureView::Attack;
    // Legs and pincer blades are 2.5 percent of the width thick, at least one pixel. The claw arms
    // are one pixel thicker.
    const int t = std::max(1, f.Xi(0.025));
    for (int s = -1; s <= 1; s += 2)
        for (int leg = 0; leg < 3; ++leg)
            c.Line(f.Xi(0.5 + s * 0.1), f.Yi(0.65 + leg * 0.06), f.Xi(0.5 + s * 0.4),
                   f.Yi(0.8 + leg * 0.06), look.body[0], t);
    // Tail segments curling over the back.
    const double tailTop = attack ? 0.02 : 0.12;
    for (int i = 0; i < 5; ++i) {
        // The angles run from 0.1π to 0.9π in five steps.
        const double a = 3.14159 * (0.1 + i * 0.2);
        // In side view, x sweeps from about 0.21 to 0.49. In other views the segments stay within
        // 0.036 of the centre.
        const double x =
            view == CreatureView::Side ? 0.35 - 0.15 * std::cos(a) : 0.5 + 0.12 * std::cos(a) * 0.3;
        // sin(a / 2 + 0.3) rises from about 0.44 to 0.99. With tailTop 0.12, the segments climb
        // from y ≈ 0.39 to y ≈ 0.125, ending just under the stinger.
        c.ShadedEllipse(f.X(x), f.Y(0.6 - (0.6 - tailTop) * std::sin(a * 0.5 + 0.3)), f.X(0.07),
                        f.Y(0.06), look.body);
    }
    // The stinger is an accent triangle hanging down from tailTop.
    c.FillPolygon(
        {{f.X(0.46), f.Y(tailTop)}, {f.X(0.54), f.Y(tailTop)}, {f.X(0.5), f.Y(tailTop + 0.12)}},
        look.accent);
    c.ShadedEllipse(f.X(0.5), f.Y(0.68), f.X(0.2), f.Y(0.14), look.body);
    if (view == CreatureView::Back) return;
    // Claws on each side: an arm, a pincer ellipse and an upper blade. Attack lifts them from 0.55
    // to 0.4.
    for (int s = -1; s <= 1; s += 2) {
        const double cy = attack ? 0.4 : 0.55;
        c.Line(f.Xi(0.5 + s * 0.15), f.Yi(0.7), f.Xi(0.5 + s * 0.32), f.Yi(cy + 0.05), look.body[1],
               t + 1);
        c.ShadedEllipse(f.X(0.5 + s * 0.34), f.Y(cy), f.X(0.1), f.Y(0.08), look.body);
        c.Line(f.Xi(0.5 + s * 0.3), f.Yi(cy - 0.04), f.Xi(0.5 + s * 0.42), f.Yi(cy - 0.1),
               look.body[1], t);
    }
    Eyes(c, f, 0.5, 0.66, 0.05, 0.025, look.eye, look.eye, view);
}

void Plant(Canvas& c, const Frame& f, const Look& look, CreatureView view) {
    const bool attack = view == CreatureView::Attack;
    c.FillEllipse(f.X(0.5), f.Y(0.96), f.X(0.3), f.Y(0.05), kDarkBrown);
    // The stem is at least two pixels thick and leans to 0.42 in side view.
    c.Line(f.Xi(0.5), f.Yi(0.95), f.Xi(view == CreatureView::Side ? 0.42 : 0.5), f.Yi(0.4),
           look.body[0], std::max(2, f.Xi(0.06)));
    // Two mirrored leaves spread from the stem at 0.8.
    for (int s = -1; s <= 1; s += 2)
        c.FillPolygon({{f.X(0.5), f.Y(0.8)},
                       {f.X(0.5 + s * 0.42), f.Y(0.62)},
                       {f.X(0.5 + s * 0.2), f.Y(0.82)}},
                      look.body[1]);
    const double hy = attack ? 0.25 : 0.3;
    c.ShadedEllipse(f.X(0.5), f.Y(hy), f.X(0.34), f.Y(0.24), look.body);
    // The back view shows three accent spots on the head and no mouth.
    if (view == CreatureView::Back) {
        for (int i = 0; i < 3; ++i)
            c.FillEllipse(f.X(0.38 + i * 0.12), f.Y(hy - 0.05), f.X(0.03), f.Y(0.03), look.accent);
        return;
    }
    // The mouth opening is 0.14 high in Attack and 0.05 otherwise. The teeth below hang from its
    // top edge.
    const double open = attack ? 0.14 : 0.05;
    c.FillEllipse(f.X(view == CreatureView::Side ? 0.62 : 0.5), f.Y(hy + 0.04), f.X(0.24),
                  f.Y(open), look.accent);
    // Six white teeth, each 0.05 wide and 0.06 long and set 0.07 apart. They start at 0.3, or at
    // 0.42 in side view.
    for (int i = 0; i < 6; ++i) {
        const double x = (view == CreatureView::Side ? 0.42 : 0.3) + i * 0.07;
        c.FillPolygon({{f.X(x), f.Y(hy + 0.04 - open)},
                       {f.X(x + 0.05), f.Y(hy + 0.04 - open)},
                       {f.X(x + 0.025), f.Y(hy + 0.04 - open + 0.06)}},
                      kWhite);
    }
}

void Mummy(Canvas& c, const Frame& f, const Look& look, CreatureView view) {
    const bool attack = view == CreatureView::Attack;
    c.ShadedRect(f.Xi(0.34), f.Yi(0.6), f.Xi(0.13), f.Yi(0.4), look.body);
    c.ShadedRect(f.Xi(0.53), f.Yi(0.6), f.Xi(0.13), f.Yi(0.4), look.body);
    c.ShadedEllipse(f.X(0.5), f.Y(0.42), f.X(0.2), f.Y(0.24), look.body);
    // Arms are held straight out, slightly higher when attacking.
    const double armY = attack ? 0.3 : 0.36;
    // Front and back show an arm on each side. The side view shows a single arm reaching forward
    // from 0.5 to 0.95.
    if (view != CreatureView::Side) {
        c.ShadedRect(f.Xi(0.1), f.Yi(armY), f.Xi(0.2), f.Yi(0.08), look.body);
        c.ShadedRect(f.Xi(0.7), f.Yi(armY), f.Xi(0.2), f.Yi(0.08), look.body);
    } else {
        c.ShadedRect(f.Xi(0.5), f.Yi(armY), f.Xi(0.45), f.Yi(0.08), look.body);
    }
    c.ShadedEllipse(f.X(0.5), f.Y(0.13), f.X(0.14), f.Y(0.12), look.body);
    // Bandage lines.
    for (int i = 0; i < 12; ++i) {
        // Twelve bandage lines from y 0.05 to 0.93 across the whole figure, each falling 0.04 from
        // left to right.
        const double y = 0.05 + i * 0.08;
        c.Line(f.Xi(0.3), f.Yi(y), f.Xi(0.7), f.Yi(y + 0.04), look.accent);
    }
    if (view != CreatureView::Back) {
        // A dark band across the face, narrower and further right in side view. The eyes sit
        // inside it.
        c.FillRect(f.Xi(view == CreatureView::Side ? 0.5 : 0.38), f.Yi(0.1),
                   f.Xi(view == CreatureView::Side ? 0.14 : 0.24), std::max(1, f.Yi(0.04)), kBlack);
        Eyes(c, f, 0.5, 0.115, 0.06, 0.02, look.eye, look.eye, view);
    }
}

}  // namespace

// Every drawer works in fractions of the width and height, so the same shapes scale to whatever
// size the caller passes.
Canvas DrawCreature(CreatureKind kind, int variant, CreatureView view, int width, int height) {
    Canvas canvas(width, height);
    const Frame f{static_cast<double>(width), static_cast<double>(height)};
    const Look look = LookOf(kind, variant);
    // A kind outside the listed values matches no case, and the canvas reaches the outline step
    // undrawn.
    switch (kind) {
    case CreatureKind::Slime:
        Slime(canvas, f, look, view);
        break;
    case CreatureKind::Bat:
        Bat(canvas, f, look, view);
        break;
    case CreatureKind::Skeleton:
        Skeleton(canvas, f, look, view);
        break;
    case CreatureKind::Ghost:
        Ghost(canvas, f, look, view);
        break;
    case CreatureKind::Spider:
        Spider(canvas, f, look, view);
        break;
    case CreatureKind::Worm:
        Worm(canvas, f, look, view);
        break;
    case CreatureKind::Eye:
        Eye(canvas, f, look, view);
        break;
    case CreatureKind::Golem:
        Golem(canvas, f, look, view);
        break;
    case CreatureKind::Knight:
        Knight(canvas, f, look, view);
        break;
    case CreatureKind::Dragon:
        Dragon(canvas, f, look, view);
        break;
    case CreatureKind::Rat:
        Rat(canvas, f, look, view);
        break;
    case CreatureKind::Mushroom:
        Mushroom(canvas, f, look, view);
        break;
    case CreatureKind::Wizard:
        Wizard(canvas, f, look, view);
        break;
    case CreatureKind::Scorpion:
        Scorpion(canvas, f, look, view);
        break;
    case CreatureKind::Plant:
        Plant(canvas, f, look, view);
        break;
    case CreatureKind::Mummy:
        Mummy(canvas, f, look, view);
        break;
    }
    // The outline runs once, after all shapes are painted, so it works on the finished picture
    // rather than on single parts.
    canvas.Outline(kShadow);
    return canvas;
}

}  // namespace sample
