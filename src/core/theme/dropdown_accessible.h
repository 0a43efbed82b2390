#pragma once

class QComboBox;
class QString;

// What a screen reader meets of a drop-down list: the box named by what it chooses ("Call
// microphone"), with the chosen entry as its value, and its open list under the same name. Qt
// names a box on Linux by its current entry and leaves the list unnamed, so a reader hears
// "Spam, combo box" and cannot tell what is being chosen. An entry chosen through the tree (its
// toggle action) is taken as a click on it would be: the box changes, `activated` is emitted and
// the list closes; Qt would only mark it in the open list.
class DropdownAccessible {
public:
    // Call once the box is made; its accessible name says what it chooses.
    static void enable(QComboBox* box);
    // Names the box and its list (on a change of language).
    static void setName(QComboBox* box, const QString& name);
};
