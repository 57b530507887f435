// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader learns of the window through QAccessible: the controls' German names and
// descriptions, and the picture with a description that follows the redraw cycle.
#include "app/form/accessible_names.h"

#include <memory>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include "app/dialogs/message_box.h"
#include "app/form/form1.h"
#include "app/form/radio_group.h"
#include "app/form/value_edit.h"
#include "tests/app/open_form.h"

namespace {

// Returns a fixed marker when the object has no accessible interface, so a failed comparison shows
// the marker instead of an empty text.
QString Text_of(QObject* object, QAccessible::Text t)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    return iface != nullptr ? iface->text(t) : QStringLiteral("<no interface>");
}

class AccessibleNames : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every box is answered Yes, so opening the form cannot wait on a dialog.
        // ASSERT_NO_FATAL_FAILURE stops SetUp when Open_form fails fatally.
        Set_message_answerer([](const MessageRequest&) { return TModalResult::mrYes; });
        ASSERT_NO_FATAL_FAILURE(Open_form(form));
    }
    void TearDown() override
    {
        // The form is destroyed while the answerer is still set, so any box shown during teardown
        // is still answered.
        form.reset();
        Set_message_answerer({});
    }

    // The picture as the window's accessible child of the role of a graphic.
    QAccessibleInterface* Picture() const
    {
        // Scans the window's direct accessible children. A second graphic child fails the EXPECT,
        // and nullptr is returned when there is none.
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(form.get());
        QAccessibleInterface* found = nullptr;
        for (int i = 0; i < window->childCount(); ++i)
            if (QAccessibleInterface* child = window->child(i); child->role() == QAccessible::Graphic) {
                EXPECT_EQ(found, nullptr) << "one picture";
                found = child;
            }
        return found;
    }

    QString Description() const { return Picture()->text(QAccessible::Description); }

    std::unique_ptr<TForm1> form;
};

TEST_F(AccessibleNames, ControlsHaveGermanNamesRolesAndDescriptions)
{
    struct Case {
        QWidget* widget;
        const char* name;
        QAccessible::Role role;
    };
    // Samples each kind: edits from both arrays, the point-count edit, two push buttons, and one
    // radio button of the scale group.
    const Case cases[] = {
        {form->Et[3], "Zeit der Stützstelle 3 in Sekunden", QAccessible::EditableText},
        {form->Eu[12], "Spannung der Stützstelle 12 in Volt", QAccessible::EditableText},
        {form->Enstuetz, "Anzahl der Stützstellen (2 bis 20)", QAccessible::EditableText},
        {form->Bstuetzende, "Rechnen", QAccessible::Button},
        {form->Bdruck, "Bitmap", QAccessible::Button},
        {form->RGlinear->Button(1), "logarithmisch (-60 dB bis 0 dB)", QAccessible::RadioButton},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(c.widget);
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->text(QAccessible::Name), QString::fromUtf8(c.name));
        EXPECT_EQ(iface->role(), c.role);
    }
    // The list box: on Linux its name is the chosen item, and its label names it.
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(form->CBwahl);
    EXPECT_EQ(list->role(), QAccessible::ComboBox);
    EXPECT_EQ(form->CBwahl->accessibleName(), QStringLiteral("Auswahl der Zeitfunktion"));
    const auto labels = list->relations(QAccessible::Label);
    // Exactly one Label relation, and it must be Label45.
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels.first().first->text(QAccessible::Name), form->Label45->text());
    EXPECT_TRUE(Text_of(form->Eu[1], QAccessible::Description).contains(QStringLiteral("immer 0 V")));
    EXPECT_TRUE(Text_of(form->Et[7], QAccessible::Description).startsWith(QStringLiteral("Zeit t 7 von -1 bis +1 s")));

    // Every control the user can reach, named and described, no two alike.
    QSet<QString> names;
    int controls = 0;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        // Only line edits, buttons (radio buttons included) and combo boxes count as reachable
        // controls.
        if (!qobject_cast<QLineEdit*>(w) && !qobject_cast<QAbstractButton*>(w) && !qobject_cast<QComboBox*>(w))
            continue;
        // Skips widgets inside a combo box, such as its own line edit, so each combo counts once.
        if (w->parentWidget() != nullptr && qobject_cast<QComboBox*>(w->parentWidget())) continue;
        SCOPED_TRACE(w->objectName().toStdString());
        ++controls;
        const QString name = Text_of(w, QAccessible::Name);
        EXPECT_FALSE(name.isEmpty());
        EXPECT_FALSE(Text_of(w, QAccessible::Description).isEmpty());
        EXPECT_FALSE(names.contains(name)) << name.toStdString();
        names.insert(name);
    }
    // The count must match exactly, so adding or removing a control means changing this sum.
    EXPECT_EQ(controls, 2 * max_points + 1 + 1 + 5 + 2);
}

TEST_F(AccessibleNames, PictureIsAGraphicOverThePictureAreaThatTakesNoFocus)
{
    QAccessibleInterface* picture = Picture();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->text(QAccessible::Name), QStringLiteral("Bild: Zeitfunktion und Spektrum"));
    // The rectangle is in global coordinates, hence the mapping from the form's point (210, 0).
    EXPECT_EQ(picture->rect(), QRect(form->mapToGlobal(QPoint(210, 0)), QSize(809, 714)));
    EXPECT_FALSE(picture->state().focusable);
    // Clicks and hovering over the picture reach the picture; the scale switch stays on top.
    EXPECT_EQ(form->childAt(400, 300), &form->Picture_widget());
    const QPoint on_switch = form->RGlinear->geometry().center();
    ASSERT_NE(form->childAt(on_switch), nullptr);
    // childAt may return a radio button inside the group rather than the group itself, so either
    // is accepted.
    EXPECT_TRUE(form->RGlinear->isAncestorOf(form->childAt(on_switch)) || form->childAt(on_switch) == form->RGlinear);
}

TEST_F(AccessibleNames, PictureDescriptionFollowsTheRedrawCycle)
{
    // The start: predefined function 1, 2 V s at f = 0.
    QString text = Description();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Zeitfunktion: 1 : Ger. Rechteck : dt = 2 s, 4 Stützstellen."))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Betrag linear (0 bis 1), | U max | = 2.00E+000 Vs."))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Schwarz auf Weiß")));

    // Clicks 4 px in from the left edge, halfway down the second radio button.
    QTest::mouseClick(form->RGlinear->Button(1), Qt::LeftButton, {}, QPoint(4, form->RGlinear->Button(1)->height() / 2));
    ASSERT_FALSE(form->Display().linear_scale);
    text = Description();
    EXPECT_TRUE(text.contains(QStringLiteral("Betrag logarithmisch (-60 dB bis 0 dB), | U max | = 2.00E+000 Vs."))) << text.toStdString();

    form->BhintergrundClick();
    EXPECT_TRUE(Description().contains(QStringLiteral("Weiß auf Schwarz")));

    // Index 9 is the tenth entry, which the description shows as "10 :".
    form->CBwahl->setCurrentIndex(9);  // 10 : Ger. Dreieck : dt = 2 s, area 1 V s
    form->CBchange();
    text = Description();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Zeitfunktion: 10 : Ger. Dreieck : dt = 2 s, 3 Stützstellen."))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("| U max | = 1.00E+000 Vs."))) << text.toStdString();

    // A changed value clears the picture; "Rechnen" draws the user's own table.
    form->Eu[2]->setText(QStringLiteral("0.5"));
    // The accepted edit empties the description, which then starts with "Leer:" until the table is
    // computed again.
    ASSERT_TRUE(form->Check_value(static_cast<ValueEdit*>(form->Eu[2])));
    EXPECT_TRUE(Description().startsWith(QStringLiteral("Leer:")));
    form->BstuetzendeClick();
    text = Description();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Zeitfunktion: eigene Eingabe, 3 Stützstellen."))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("| U max | = 5.00E-001 Vs."))) << text.toStdString();
}

}  // namespace
