// SPDX-License-Identifier: GPL-3.0-or-later
// The small dialog of "Abtasten …": the sampling interval T and the DFT length N as typed.
#pragma once

#include <optional>

#include <QString>

class QWidget;

struct SamplingTexts {
    QString T;  // in s, as typed
    QString N;  // as typed; empty: the number of samples
};

// Asks over parent, in a modal dialog, for T and N, with last filled in. Returns the texts as
// typed (they are judged afterwards), or none when the dialog is cancelled.
std::optional<SamplingTexts> Ask_sampling(QWidget* parent, const SamplingTexts& last);
