// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up picture, drawn on a second thread while the window's controls are being made.
#pragma once

#include <memory>
#include <thread>

#include <QImage>

#include "canvas/colours.h"
#include "signal/support_table.h"
#include "spectrum/spectrum.h"

class FirstPicture {
public:
    // Starts drawing the whole picture of table in display at scale, as the redraw cycle draws
    // it. The spectrum is computed without the window's cache of sines and cosines: the start
    // needs none of it (a third of a megabyte for function 1), the first change fills it.
    FirstPicture(const SupportTable& table, const DisplayState& display, double scale);
    // Waits for the drawing.
    ~FirstPicture();
    FirstPicture(const FirstPicture&) = delete;
    FirstPicture& operator=(const FirstPicture&) = delete;

    // Returns once the picture is drawn; everything below reads the drawing.
    void Wait();

    double Scale() const { return scale_; }
    // Whether it was drawn (the thread could be started) for exactly this table (every time,
    // voltage and derived time, bit for bit) and display.
    bool Drawn_for(const SupportTable& table, const DisplayState& display) const;
    bool Drawn_in(const DisplayState& display) const;
    // The image, client area at Scale(); empty once taken.
    QImage Take_image()
    {
        image_taken_ = true;
        return std::move(image_);
    }
    bool Image_taken() const { return image_taken_; }
    const Spectrum& Computed_spectrum() const { return *spectrum_; }

private:
    const SupportTable table_;
    const DisplayState display_;
    const double scale_;
    QImage image_;
    std::unique_ptr<Spectrum> spectrum_ = std::make_unique<Spectrum>();
    bool drawn_ = false;  // written by the thread, read after Wait
    bool image_taken_ = false;
    std::thread thread_;
};
