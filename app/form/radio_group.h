// SPDX-License-Identifier: GPL-3.0-or-later
// A captionless group of radio buttons laid out in columns, one item always chosen.
#pragma once

#include <QStringList>
#include <QWidget>

#include "canvas/colours.h"

class QRadioButton;

class RadioGroup : public QWidget {
    Q_OBJECT

public:
    // One radio button per item, filled row by row into columns equal columns.
    RadioGroup(const QStringList& items, int columns, QWidget* parent = nullptr);

    // Index of the chosen item, -1 when none is.
    int ItemIndex() const;
    // Chooses item index (-1: none) without emitting clicked().
    void Set_item_index(int index);

    // Background and item text colour.
    void Set_colours(TColor background, TColor text);

    QRadioButton* Button(int index) const { return buttons_.at(index); }
    int Count() const { return static_cast<int>(buttons_.size()); }

signals:
    // The user clicked an item (also the one already chosen) or moved to one with the keys.
    void clicked();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Place_buttons();

    QList<QRadioButton*> buttons_;
    int columns_;
};
