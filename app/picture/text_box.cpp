// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/picture/text_box.h"

#include <algorithm>

#include <QFontMetrics>
#include <QPainter>

QString Fixed_text(long double v, int decimals)
{
    // QString::number ignores the locale, so the point is always '.', as Fixed_text promises.
    QString text = QString::number(static_cast<double>(v), 'f', decimals);
    // A negative value that rounds to zero, e.g. -0.001 with 2 decimals, gives "-0.00"; every
    // character after the '-' is '0' or '.', so the sign is dropped and "0.00" is returned.
    if (text.startsWith(QLatin1Char('-')) &&
        std::all_of(text.cbegin() + 1, text.cend(),
                    [](QChar c) { return c == QLatin1Char('0') || c == QLatin1Char('.'); })) {
        text.remove(0, 1);
    }
    return text;
}

QFont Readout_font()
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    return font;
}

QColor Colour_of(TColor c, int alpha)
{
    QColor colour = QColor::fromRgb(To_rgb(c));
    colour.setAlpha(alpha);
    return colour;
}

void Paint_text_box(QPainter& painter, const QRect& box, const QStringList& lines,
                    const DisplayState& display)
{
    // Without antialiasing the 1 px frame falls on whole pixels.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(Colour_of(display.draw_colour), 1));
    painter.setBrush(Colour_of(Background_colour(display)));
    // Shrunk by one pixel at the right and bottom so the frame's outline stays inside box.
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    painter.setFont(Readout_font());
    const QFontMetrics metrics(painter.font());
    // The baseline of the first line: the text's top sits box_padding below the frame.
    int y = box.top() + box_padding + metrics.ascent();
    for (const QString& line : lines) {
        painter.drawText(box.left() + box_padding, y, line);
        y += metrics.lineSpacing();
    }
}

QSize Text_box_size(const QStringList& lines)
{
    const QFontMetrics metrics(Readout_font());
    int width = 0;
    for (const QString& line : lines) width = std::max(width, metrics.horizontalAdvance(line));
    // The widest line plus padding on both sides plus one pixel; the height is one line spacing
    // per line plus padding above and below.
    return {width + 2 * box_padding + 1,
            static_cast<int>(lines.size()) * metrics.lineSpacing() + 2 * box_padding};
}

