// SPDX-License-Identifier: GPL-3.0-or-later
#include "canvas/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <utility>

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QString>

namespace {

// Wide enough for 2 * k * minor-delta of any two int coordinates.
__extension__ using Int128 = __int128;

// Sets n pixels from p on: 16-byte stores where aligned, since a picture clear fills 3 MB.
void Fill_row(QRgb* p, qsizetype n, QRgb c)
{
    using Four = QRgb __attribute__((vector_size(16)));
    qsizetype i = 0;
    for (; i < n && reinterpret_cast<std::uintptr_t>(p + i) % sizeof(Four) != 0; ++i) p[i] = c;
    const Four four = {c, c, c, c};
    for (; i + 16 <= n; i += 16) {
        Four* q = reinterpret_cast<Four*>(p + i);
        q[0] = four;
        q[1] = four;
        q[2] = four;
        q[3] = four;
    }
    for (; i < n; ++i) p[i] = c;
}

// The image's pixels, fetched anew for each operation so that a replaced or shared image is
// never written through a stale pointer.
struct Surface {
    QRgb* bits;
    qsizetype stride;  // in pixels
    int width;
    int height;

    bool Contains(std::int64_t x, std::int64_t y) const
    {
        return x >= 0 && y >= 0 && x < width && y < height;
    }
    QRgb* Row(int y) const { return bits + static_cast<qsizetype>(y) * stride; }

    // Fills columns xa..xb of rows ya..yb (inclusive), clipped to the image.
    void Fill(std::int64_t xa, std::int64_t ya, std::int64_t xb, std::int64_t yb, QRgb c) const
    {
        const int x_from = static_cast<int>(std::max<std::int64_t>(xa, 0));
        const int x_to = static_cast<int>(std::min<std::int64_t>(xb, width - 1));
        const int y_from = static_cast<int>(std::max<std::int64_t>(ya, 0));
        const int y_to = static_cast<int>(std::min<std::int64_t>(yb, height - 1));
        if (x_from > x_to) return;
        for (int y = y_from; y <= y_to; ++y) Fill_row(Row(y) + x_from, x_to - x_from + 1, c);
    }

    void Put(std::int64_t x, std::int64_t y, QRgb c) const
    {
        if (Contains(x, y)) Row(static_cast<int>(y))[x] = c;
    }

    // One pen pixel: the pixel itself, or the 3 x 3 block around it for the wide pen.
    void Plot(std::int64_t x, std::int64_t y, bool wide, QRgb c) const
    {
        if (!wide) {
            Put(x, y, c);
        } else if (x >= 1 && y >= 1 && x < width - 1 && y < height - 1) {
            for (int row = static_cast<int>(y) - 1; row <= y + 1; ++row) {
                QRgb* p = Row(row) + x - 1;
                p[0] = c;
                p[1] = c;
                p[2] = c;
            }
        } else {
            Fill(x - 1, y - 1, x + 1, y + 1, c);
        }
    }
};

Surface Surface_of(QImage& image)
{
    Q_ASSERT(image.isNull() || image.depth() == 32);
    if (image.isNull()) return {nullptr, 0, 0, 0};
    return {reinterpret_cast<QRgb*>(image.bits()), image.bytesPerLine() / 4, image.width(),
            image.height()};
}

// On/off pattern of a pen style, one entry per path pixel.
struct Pattern {
    const std::uint8_t* on;
    int length;
};

// The pattern of style among those of psSolid, psDot and psDashDot.
Pattern Pattern_of(const std::array<std::vector<std::uint8_t>, 3>& patterns, PenStyle style)
{
    const std::vector<std::uint8_t>& on =
        patterns[style == PenStyle::psDot ? 1 : style == PenStyle::psDashDot ? 2 : 0];
    return {on.data(), static_cast<int>(on.size())};
}

// What each painted path pixel covers: the pixel itself, the 3 x 3 block whose top-left corner
// it is, or any other nib's rows.
enum class NibKind { pixel, block3, rows };

// Paints the path pixels from (xa, ya) towards (xb, yb), count of them (the first is (xa, ya)),
// where the pattern (started at position phase) is on; each painted path pixel gets the nib
// whose top-left corner it is. Returns the pattern position after the path.
template <NibKind kind>
int Paint_path(const Surface& s, std::int64_t xa, std::int64_t ya, std::int64_t xb, std::int64_t yb,
               std::int64_t count, Pattern pattern, int phase, const std::vector<std::pair<int, int>>& nib,
               QRgb c)
{
    const std::int64_t dx = xb - xa;
    const std::int64_t dy = yb - ya;
    const bool x_major = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
    // Path pixel k: major = major0 + major_step * k,
    //               minor = minor0 + minor_step * floor((2 k n_minor + n_major) / (2 n_major)).
    const std::int64_t d_major = x_major ? dx : dy;
    const std::int64_t d_minor = x_major ? dy : dx;
    // The 3 x 3 block is painted around its middle.
    const std::int64_t to_middle = kind == NibKind::block3 ? 1 : 0;
    const std::int64_t major0 = (x_major ? xa : ya) + to_middle;
    std::int64_t minor = (x_major ? ya : xa) + to_middle;
    const int major_step = d_major < 0 ? -1 : 1;
    const int minor_step = d_minor < 0 ? -1 : 1;
    const std::int64_t n_major = d_major < 0 ? -d_major : d_major;
    const std::int64_t n_minor = d_minor < 0 ? -d_minor : d_minor;
    const int phase_after = static_cast<int>((phase + count) % pattern.length);

    // Only the steps whose major coordinate (widened by the nib) lies on the image.
    const std::int64_t margin = kind == NibKind::pixel ? 0 : kind == NibKind::block3 ? 1 : static_cast<std::int64_t>(nib.size());
    const std::int64_t major_lo = -margin;
    const std::int64_t major_hi = (x_major ? s.width : s.height) - 1 + margin;
    std::int64_t k_first = major_step > 0 ? major_lo - major0 : major0 - major_hi;
    std::int64_t k_last = major_step > 0 ? major_hi - major0 : major0 - major_lo;
    k_first = std::max<std::int64_t>(k_first, 0);
    k_last = std::min(k_last, count - 1);
    if (k_first > k_last) return phase_after;

    const std::int64_t denominator = n_major > 0 ? 2 * n_major : 1;
    const Int128 numerator = Int128{2} * k_first * n_minor + n_major;
    minor += minor_step * static_cast<std::int64_t>(numerator / denominator);
    std::int64_t remainder = static_cast<std::int64_t>(numerator % denominator);
    std::int64_t major = major0 + major_step * k_first;
    std::int64_t previous_minor = minor;
    bool previous_on = false;
    int index = static_cast<int>((phase + k_first) % pattern.length);
    const auto put = [&](std::int64_t along, std::int64_t across) {
        if (x_major) s.Put(along, across, c);
        else s.Put(across, along, c);
    };
    for (std::int64_t k = k_first; k <= k_last; ++k) {
        const bool on = pattern.on[index] != 0;
        if (on && kind == NibKind::pixel) {
            put(major, minor);
        } else if (on && kind == NibKind::rows) {
            const std::int64_t x = x_major ? major : minor;
            const std::int64_t y = x_major ? minor : major;
            for (std::size_t row = 0; row < nib.size(); ++row)
                s.Fill(x + nib[row].first, y + static_cast<std::int64_t>(row), x + nib[row].second,
                       y + static_cast<std::int64_t>(row), c);
        } else if (on && !previous_on) {
            for (int d_along = -1; d_along <= 1; ++d_along)
                for (int d_across = -1; d_across <= 1; ++d_across) put(major + d_along, minor + d_across);
        } else if (on) {
            // The 3 x 3 block one step on from the last one adds only its leading edge: the
            // next line across, and after a step across, two pixels of the next line along.
            for (int d_across = -1; d_across <= 1; ++d_across) put(major + major_step, minor + d_across);
            if (minor != previous_minor) {
                const std::int64_t edge = 2 * minor - previous_minor;
                put(major - major_step, edge);
                put(major, edge);
            }
        }
        previous_on = on;
        previous_minor = minor;
        if (++index == pattern.length) index = 0;
        major += major_step;
        remainder += 2 * n_minor;
        if (remainder >= denominator) {
            remainder -= denominator;
            minor += minor_step;
        }
    }
    return phase_after;
}

// The nib kind that paints nib fastest.
NibKind Kind_of(const std::vector<std::pair<int, int>>& nib)
{
    if (nib.size() == 1 && nib[0] == std::pair{0, 0}) return NibKind::pixel;
    if (nib.size() == 3 && nib[0] == std::pair{0, 2} && nib[1] == std::pair{0, 2} && nib[2] == std::pair{0, 2})
        return NibKind::block3;
    return NibKind::rows;
}

int Paint_nib_path(const Surface& s, std::int64_t xa, std::int64_t ya, std::int64_t xb, std::int64_t yb,
                   std::int64_t count, Pattern pattern, int phase, const std::vector<std::pair<int, int>>& nib,
                   QRgb c)
{
    switch (Kind_of(nib)) {
    case NibKind::pixel:
        return Paint_path<NibKind::pixel>(s, xa, ya, xb, yb, count, pattern, phase, nib, c);
    case NibKind::block3:
        return Paint_path<NibKind::block3>(s, xa, ya, xb, yb, count, pattern, phase, nib, c);
    case NibKind::rows: break;
    }
    return Paint_path<NibKind::rows>(s, xa, ya, xb, yb, count, pattern, phase, nib, c);
}

// The nib at (x, y), its top-left corner.
void Paint_nib(const Surface& s, std::int64_t x, std::int64_t y, const std::vector<std::pair<int, int>>& nib,
               QRgb c)
{
    switch (Kind_of(nib)) {
    case NibKind::pixel: s.Put(x, y, c); return;
    case NibKind::block3: s.Plot(x + 1, y + 1, true, c); return;
    case NibKind::rows: break;
    }
    for (std::size_t row = 0; row < nib.size(); ++row)
        s.Fill(x + nib[row].first, y + static_cast<std::int64_t>(row), x + nib[row].second,
               y + static_cast<std::int64_t>(row), c);
}

// Device pixels of the nib n pixels across: a square, or a disc (the pixels whose middle lies
// within n / 2 of the nib's middle; 3 across gives the full 3 x 3 block).
std::vector<std::pair<int, int>> Nib_rows(int n, bool disc)
{
    std::vector<std::pair<int, int>> rows;
    for (int row = 0; row < n; ++row) {
        int first = 0;
        if (disc) {
            const double dy = row + 0.5 - n / 2.0;
            while (first < n / 2 && std::pow(first + 0.5 - n / 2.0, 2) + dy * dy > n * n / 4.0 + 0.25) ++first;
        }
        rows.emplace_back(first, n - 1 - first);
    }
    return rows;
}

// Device pixels of a style run of length run at the scale.
int Scaled_run(int run, double scale)
{
    return std::max(1, static_cast<int>(std::lround(run * scale)));
}

// Distinct texts a canvas keeps rendered; a picture has a few dozen.
constexpr std::size_t max_cached_texts = 512;

// dst covered by c to the extent alpha / 255.
QRgb Blend(QRgb dst, QRgb c, int alpha)
{
    const auto mix = [alpha](int d, int s) { return d + ((s - d) * alpha + (s > d ? 127 : -127)) / 255; };
    return qRgb(mix(qRed(dst), qRed(c)), mix(qGreen(dst), qGreen(c)), mix(qBlue(dst), qBlue(c)));
}

// Largest box an ellipse is drawn in, so that its error terms fit 64 bits.
constexpr std::int64_t max_ellipse_size = 1 << 15;

// Midpoint ellipse through the outermost pixels of box {x1, y1, x2, y2} (x2, y2 exclusive, at
// least one pixel across): visits (left, right, top, bottom) for each point of the first
// quadrant's outline, whose mirrors are (left or right, top or bottom). A box one pixel across
// is visited pixel by pixel.
template <class Visit>
void Trace_ellipse(const std::array<std::int64_t, 4>& box, Visit&& visit)
{
    const auto [x1, y1, x2, y2] = box;
    // On the half-pixel grid, so that boxes an even number of pixels across (centre between two
    // pixels) come out exact: offsets u, v from the centre count half pixels, a and b are the
    // semi-axes in half pixels, and u, v keep the parity of a, b.
    const std::int64_t a = x2 - x1 - 1;
    const std::int64_t b = y2 - y1 - 1;
    const std::int64_t cx2 = x1 + x2 - 1;
    const std::int64_t cy2 = y1 + y2 - 1;
    if (a == 0 || b == 0) {
        for (std::int64_t y = y1; y < y2; ++y)
            for (std::int64_t x = x1; x < x2; ++x) visit(x, x, y, y);
        return;
    }
    const auto point = [&](std::int64_t u, std::int64_t v) {
        visit((cx2 - u) / 2, (cx2 + u) / 2, (cy2 - v) / 2, (cy2 + v) / 2);
    };
    const std::int64_t aa = a * a;
    const std::int64_t bb = b * b;
    // > 0 outside the ellipse, < 0 inside.
    const auto f = [&](std::int64_t u, std::int64_t v) { return bb * u * u + aa * v * v - aa * bb; };
    std::int64_t u = a & 1;
    std::int64_t v = b;
    while (bb * u <= aa * v) {  // flatter than 45 degrees: one step right each time
        point(u, v);
        if (f(u + 2, v - 1) > 0) v -= 2;
        u += 2;
    }
    while (v >= (b & 1)) {  // steeper: one step down each time
        point(u, v);
        if (v <= 1) {
            // The row through the tip runs out to the side of the box, also where a flat
            // ellipse left the loop above early.
            while (u < a) point(u += 2, v);
            break;
        }
        if (f(u + 1, v - 2) < 0) u += 2;
        v -= 2;
    }
}

}  // namespace

QRgb To_rgb(TColor c)
{
    return qRgb(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                static_cast<int>((c >> 16) & 0xFF));
}

Canvas::Canvas(QImage& image) : image_(image)
{
    Set_scale(1.0);
}

void Canvas::Set_scale(double scale)
{
    Q_ASSERT(scale >= 1.0 && scale <= 8.0);
    scale_ = scale;
    const int thin = Scaled_run(1, scale);
    const int wide = Scaled_run(3, scale);
    thin_nib_ = {thin, Nib_rows(thin, false)};
    wide_nib_ = {wide, Nib_rows(wide, true)};
    // Runs of painted and left path pixels, starting with a painted one. A painted path
    // pixel's nib reaches thin - 1 pixels further along the line: painted runs are that much
    // shorter on the path and gaps that much longer, so that the line shows the scaled runs.
    const auto pattern = [scale, thin](std::initializer_list<int> runs) {
        std::vector<std::uint8_t> on;
        bool painted = true;
        for (const int run : runs) {
            const int length = painted ? std::max(1, Scaled_run(run, scale) - (thin - 1))
                                       : Scaled_run(run, scale) + (thin - 1);
            on.insert(on.end(), static_cast<std::size_t>(length), painted ? 1 : 0);
            painted = !painted;
        }
        return on;
    };
    patterns_[0] = {1};
    patterns_[1] = pattern({1, 1});
    patterns_[2] = pattern({6, 2, 1, 2});
    text_ink_.clear();
}

std::int64_t Canvas::Device(int x, int n) const
{
    // At scale 1 the same in integers: x for the 1 px nib, x - 1 for the 3 x 3 block.
    if (scale_ == 1.0) return std::int64_t{x} - (n - 1) / 2;
    return static_cast<std::int64_t>(std::floor((x + 0.5) * scale_ - n / 2.0 + 0.5));
}

void Canvas::MoveTo(int x, int y)
{
    x_ = x;
    y_ = y;
}

void Canvas::LineTo(int x, int y)
{
    Stroke(x_, y_, x, y, pen.Width == 3, 0);
    x_ = x;
    y_ = y;
}

int Canvas::Stroke(int xa, int ya, int xb, int yb, bool with_end, int phase)
{
    const Pattern pattern = Pattern_of(patterns_, pen.Style);
    const Nib& nib = Pen_nib();
    const std::int64_t dxa = Device(xa, nib.size);
    const std::int64_t dya = Device(ya, nib.size);
    const std::int64_t dxb = Device(xb, nib.size);
    const std::int64_t dyb = Device(yb, nib.size);
    const std::int64_t steps = std::max(dxb > dxa ? dxb - dxa : dxa - dxb, dyb > dya ? dyb - dya : dya - dyb);
    // Without the end pixel, its whole nib is left out; a line that moves keeps its start.
    std::int64_t count = steps + 1;
    if (!with_end) {
        count = steps + 1 - nib.size;
        if (count < 1 && (xa != xb || ya != yb)) count = 1;
        count = std::max<std::int64_t>(count, 0);
    }
    // An opaque background under the gaps, as a solid brush asks for.
    if (pattern.length > 1 && brush.Style == BrushStyle::bsSolid)
        Paint_nib_path(Surface_of(image_), dxa, dya, dxb, dyb, count, Pattern_of(patterns_, PenStyle::psSolid), 0, nib.rows,
                       To_rgb(brush.Color));
    return Paint_nib_path(Surface_of(image_), dxa, dya, dxb, dyb, count, pattern, phase, nib.rows,
                          To_rgb(pen.Color));
}

void Canvas::Rectangle(int x1, int y1, int x2, int y2)
{
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    if (x1 == x2 || y1 == y2) return;
    const int right = x2 - 1;
    const int bottom = y2 - 1;
    // The inside: what the 1 px outline leaves.
    const int thin = thin_nib_.size;
    if (brush.Style == BrushStyle::bsSolid)
        Surface_of(image_).Fill(Device(x1, thin) + thin, Device(y1, thin) + thin, Device(right, thin) - 1,
                                Device(bottom, thin) - 1, To_rgb(brush.Color));
    if (x1 == right || y1 == bottom) {
        Stroke(x1, y1, right, bottom, true, 0);
        return;
    }
    // Once around, each corner painted by the side that starts there.
    int phase = Stroke(x1, y1, right, y1, false, 0);
    phase = Stroke(right, y1, right, bottom, false, phase);
    phase = Stroke(right, bottom, x1, bottom, false, phase);
    Stroke(x1, bottom, x1, y1, false, phase);
}

void Canvas::Ellipse(int x1, int y1, int x2, int y2)
{
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    if (x1 == x2 || y1 == y2) return;
    const Surface s = Surface_of(image_);
    const Nib& nib = Pen_nib();
    // The device boxes through which the outline's nibs and the 1 px outline's path run.
    const auto box = [&](int n) {
        return std::array<std::int64_t, 4>{Device(x1, n), Device(y1, n), Device(x2 - 1, n) + 1, Device(y2 - 1, n) + 1};
    };
    const auto fits = [](const std::array<std::int64_t, 4>& b) {
        return b[2] - b[0] <= max_ellipse_size && b[3] - b[1] <= max_ellipse_size;
    };
    const auto outline = box(nib.size);
    const auto inside = box(thin_nib_.size);
    if (!fits(outline) || !fits(inside)) return;
    if (brush.Style == BrushStyle::bsSolid) {
        const QRgb brush_colour = To_rgb(brush.Color);
        Trace_ellipse(inside, [&](std::int64_t left, std::int64_t right, std::int64_t top, std::int64_t bottom) {
            s.Fill(left + 1, top, right - 1, top, brush_colour);
            s.Fill(left + 1, bottom, right - 1, bottom, brush_colour);
        });
    }
    const QRgb pen_colour = To_rgb(pen.Color);
    Trace_ellipse(outline, [&](std::int64_t left, std::int64_t right, std::int64_t top, std::int64_t bottom) {
        Paint_nib(s, left, top, nib.rows, pen_colour);
        Paint_nib(s, right, top, nib.rows, pen_colour);
        Paint_nib(s, left, bottom, nib.rows, pen_colour);
        Paint_nib(s, right, bottom, nib.rows, pen_colour);
    });
}

const Canvas::TextInk& Canvas::Ink_of(std::string_view utf8_text)
{
    if (const auto found = text_ink_.find(utf8_text); found != text_ink_.end()) return found->second;
    // The texts of a picture repeat from one redraw to the next; numbers change with the table.
    if (text_ink_.size() >= max_cached_texts) text_ink_.clear();

    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    font.setStyleStrategy(QFont::PreferAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
    const QFontMetrics metrics(font);
    const QString text = QString::fromUtf8(utf8_text.data(), static_cast<qsizetype>(utf8_text.size()));
    // Room for glyphs that reach beyond their advance or the cell.
    const int pad = 8 * static_cast<int>(std::ceil(scale_));
    QImage mask(static_cast<int>(std::ceil(metrics.horizontalAdvance(text) * scale_)) + 2 * pad,
                static_cast<int>(std::ceil(metrics.height() * scale_)) + 2 * pad,
                QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    {
        QPainter painter(&mask);
        painter.setFont(font);
        painter.setPen(Qt::white);
        if (scale_ == 1.0) {
            painter.drawText(pad, pad + metrics.ascent(), text);
        } else {
            // The glyphs themselves at the scaled size, as Qt draws text on a scaled screen.
            painter.translate(pad, pad);
            painter.scale(scale_, scale_);
            painter.drawText(0, metrics.ascent(), text);
        }
    }
    int left = mask.width(), top = mask.height(), right = -1, bottom = -1;
    for (int y = 0; y < mask.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
        for (int x = 0; x < mask.width(); ++x)
            if (qAlpha(row[x]) != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    }
    TextInk ink;
    if (right >= 0) {
        ink.left = left - pad;
        ink.top = top - pad;
        ink.width = right - left + 1;
        ink.height = bottom - top + 1;
        ink.coverage.reserve(static_cast<std::size_t>(ink.width) * static_cast<std::size_t>(ink.height));
        for (int y = top; y <= bottom; ++y) {
            const QRgb* row = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
            for (int x = left; x <= right; ++x) ink.coverage.push_back(static_cast<std::uint8_t>(qAlpha(row[x])));
        }
    }
    return text_ink_.emplace(std::string(utf8_text), std::move(ink)).first->second;
}

void Canvas::TextOut(int x, int y, std::string_view utf8_text)
{
    if (utf8_text.empty() || image_.isNull()) return;
    const TextInk& ink = Ink_of(utf8_text);
    const Surface s = Surface_of(image_);
    const QRgb c = To_rgb(font.Color);
    const std::int64_t x0 = std::llround(x * scale_) + ink.left;
    const std::int64_t y0 = std::llround(y * scale_) + ink.top;
    const std::int64_t col_from = std::max<std::int64_t>(0, -x0);
    const std::int64_t col_to = std::min<std::int64_t>(ink.width, s.width - x0);
    const std::int64_t row_from = std::max<std::int64_t>(0, -y0);
    const std::int64_t row_to = std::min<std::int64_t>(ink.height, s.height - y0);
    for (std::int64_t row = row_from; row < row_to; ++row) {
        const std::uint8_t* a = ink.coverage.data() + row * ink.width + col_from;
        QRgb* p = s.Row(static_cast<int>(y0 + row)) + (x0 + col_from);
        for (std::int64_t i = 0; i < col_to - col_from; ++i)
            if (a[i] == 255) p[i] = c;
            else if (a[i] != 0) p[i] = Blend(p[i], c, a[i]);
    }
}
