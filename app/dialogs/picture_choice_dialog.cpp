// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/dialogs/picture_choice_dialog.h"

#include <array>

#include <QButtonGroup>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "canvas/picture.h"

namespace {

// The resolutions offered, in the order shown.
constexpr std::array<int, 4> resolutions = {1, 2, 3, 0};

// "1209 x 1071 Pixel": the picture's size at scale.
QString Size_text(double scale)
{
    // Picture_area_at gives the picture's pixel rectangle at that scale; only its width and height
    // go into the text.
    const QRect area = Picture_area_at(scale);
    return QStringLiteral("%1 x %2 Pixel").arg(area.width()).arg(area.height());
}

QString Resolution_text(int resolution, double screen_scale)
{
    // 0 stands for the screen's own scale. With screen_scale 1.25 the text reads "1.25-fach"
    // followed by the size at 1.25. 'g' with 4 significant digits keeps values such as 1.5 short.
    if (resolution == 0) {
        return QStringLiteral("wie der Bild&schirm (%1-fach, %2)")
            .arg(QString::number(screen_scale, 'g', 4), Size_text(screen_scale));
    }
    // The leading & makes the digit the mnemonic, so Alt+1, Alt+2 and Alt+3 pick the resolutions.
    return QStringLiteral("&%1-fach (%2)").arg(resolution).arg(Size_text(resolution));
}

// A group box of radio buttons, one per text, the one at checked chosen.
QButtonGroup* Add_group(QDialog& dialog, QVBoxLayout& layout, const QString& caption,
                        const QStringList& texts, int checked)
{
    auto* box = new QGroupBox(caption, &dialog);
    auto* box_layout = new QVBoxLayout(box);
    // A QButtonGroup is exclusive by default. Each button's id is its index in texts, which the
    // caller maps back to its own values.
    auto* group = new QButtonGroup(box);
    for (int i = 0; i < texts.size(); ++i) {
        auto* button = new QRadioButton(texts[i], box);
        // If checked matches no index, no button starts checked.
        button->setChecked(i == checked);
        group->addButton(button, i);
        box_layout->addWidget(button);
    }
    layout.addWidget(box);
    return group;
}

}  // namespace

// Resolutions 1, 2 and 3 are used as the scale itself.
double Picture_choice_scale(const PictureChoice& choice, double screen_scale)
{
    return choice.resolution == 0 ? screen_scale : choice.resolution;
}

std::optional<PictureChoice> Ask_picture_choice(QWidget* parent, const QString& title,
                                                const PictureChoice& last, double screen_scale)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("BildWahl"));
    dialog.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&dialog);

    // Id 1 is the second text, "as shown", so last.as_shown selects it and id 1 turns back into
    // as_shown = true.
    QButtonGroup* content = Add_group(
        dialog, *layout, QStringLiteral("Inhalt"),
        {QStringLiteral("Bild &allein, wie mirafeld-export es zeichnet"),
         QStringLiteral("Bild &wie im Fenster gezeigt, mit Ablesung, Produkten,\n"
                        "aufgebautem Puls und der Skalenwahl (linear oder dB)")},
        last.as_shown ? 1 : 0);
    content->setObjectName(QStringLiteral("Inhalt"));

    QStringList resolution_texts;
    // checked starts at 0, so a last.resolution that is not in resolutions leaves "1-fach", the
    // first entry, chosen.
    int checked = 0;
    for (int i = 0; i < static_cast<int>(resolutions.size()); ++i) {
        resolution_texts << Resolution_text(resolutions[i], screen_scale);
        if (resolutions[i] == last.resolution) checked = i;
    }
    QButtonGroup* resolution =
        Add_group(dialog, *layout, QStringLiteral("Auflösung"), resolution_texts, checked);
    resolution->setObjectName(QStringLiteral("Aufloesung"));

    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    // content always has one button checked, 0 or 1, so checkedButton returns a button here.
    content->checkedButton()->setFocus();

    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    // The checked id is an index into resolutions; with the order {1, 2, 3, 0}, id 3 gives 0, the
    // screen's scale.
    return PictureChoice{content->checkedId() == 1, resolutions.at(resolution->checkedId())};
}
