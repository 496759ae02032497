#pragma once

#include <QString>

#include <vector>

class QLabel;
class QVBoxLayout;
class QWidget;

// Rows and boxes the pages lay their controls out in.
namespace kit {

// A rounded box with a semi-bold title over a body that scrolls inside it.
struct TitledPanel {
    QWidget *box;
    QLabel *title;
    QVBoxLayout *body; // of the scrolled widget
};
TitledPanel titledPanel(const QString &title, const QString &name);

// The widgets side by side with equal widths, 10 apart, 10 above the next row.
QWidget *equalRow(const std::vector<QWidget *> &items);
// The widgets side by side at their own widths, `gap` apart, the rest of the row empty.
QWidget *packedRow(const std::vector<QWidget *> &items, int gap);

} // namespace kit
