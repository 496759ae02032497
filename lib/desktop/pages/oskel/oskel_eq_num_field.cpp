#include "lib/desktop/pages/oskel/oskel_eq_num_field.h"

#include <QFontDatabase>
#include <QLineEdit>

kit::NumberField *oskelNumField(const QString &name, int decimals, QWidget *parent)
{
    kit::NumberField::Options options;
    options.sideHint = false;
    options.steps = false;
    options.decimals = decimals;
    // Enter leaves the field, so a later tap elsewhere does not commit (and write) it again.
    options.enterLeaves = true;
    // While the field has the focus a redraw leaves its text alone.
    options.keepsFocusedText = true;
    auto *field = new kit::NumberField(name, options, parent);
    field->setObjectName(name);
    field->box()->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    field->box()->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The name is for tests and accessibility; the column header says what the field holds.
    field->box()->setPlaceholderText({});
    return field;
}
