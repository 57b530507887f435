// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/form/radio_group.h"

#include <algorithm>

#include <QAbstractButton>
#include <QPalette>
#include <QRadioButton>

#include "canvas/canvas.h"

namespace {
// Inner margin between the group's edge and its buttons, in px.
constexpr int margin = 2;
}  // namespace

RadioGroup::RadioGroup(const QStringList& items, int columns, QWidget* parent)
    : QWidget(parent), columns_(std::max(1, columns))
{
    setAutoFillBackground(true);
    for (const QString& text : items) {
        auto* button = new QRadioButton(text, this);
        button->setAutoExclusive(true);
        connect(button, &QAbstractButton::clicked, this, &RadioGroup::clicked);
        buttons_.append(button);
    }
    Place_buttons();
}

int RadioGroup::ItemIndex() const
{
    for (int i = 0; i < Count(); ++i)
        if (buttons_[i]->isChecked()) return i;
    return -1;
}

void RadioGroup::Set_item_index(int index)
{
    if (index >= 0 && index < Count()) {
        buttons_[index]->setChecked(true);
        return;
    }
    // An auto-exclusive button cannot be unchecked on its own.
    for (QRadioButton* button : buttons_) {
        button->setAutoExclusive(false);
        button->setChecked(false);
        button->setAutoExclusive(true);
    }
}

void RadioGroup::Set_colours(TColor background, TColor text)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(To_rgb(background)));
    p.setColor(QPalette::WindowText, QColor(To_rgb(text)));
    setPalette(p);
}

void RadioGroup::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Place_buttons();
}

void RadioGroup::Place_buttons()
{
    const int rows = (Count() + columns_ - 1) / columns_;
    if (rows == 0) return;
    // Each column as wide as its widest item, the room left over shared out evenly, so that
    // a long item text is not clipped beside a short one.
    QList<int> column_width(columns_, 0);
    for (int i = 0; i < Count(); ++i)
        column_width[i % columns_] = std::max(column_width[i % columns_], buttons_[i]->sizeHint().width());
    int spare = width() - 2 * margin;
    for (int w : column_width) spare -= w;
    for (int& w : column_width) w += spare / columns_;
    const int row_height = (height() - 2 * margin) / rows;
    for (int i = 0; i < Count(); ++i) {
        const int column = i % columns_;
        const int row = i / columns_;
        int x = margin;
        for (int c = 0; c < column; ++c) x += column_width[c];
        buttons_[i]->setGeometry(x, margin + row * row_height, column_width[column], row_height);
    }
}
