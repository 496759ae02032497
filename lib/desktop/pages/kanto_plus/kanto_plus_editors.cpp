/*
 * Lets the user edit a combination of two modifiers and a key held in three cells owned by someone
 * else. setCells points the editor at the cells and refresh shows them. A pick is checked, stored
 * in its cell and then announced with cellChanged, so that the owner can write it to the device; a
 * pick that would repeat the other modifier is undone and reported with refused.
 */
#include "lib/desktop/pages/kanto_plus/kanto_plus_editors.h"

#include "lib/core/devices/kanto_plus/kanto_plus_data.h"
#include "lib/desktop/pages/kit/bare_layout.h"

#include <QHBoxLayout>

#include <algorithm>


namespace {

kit::Options modifierOptions()
{
    return {{0, QStringLiteral("null")}, {1, QStringLiteral("ctrl")}, {2, QStringLiteral("shift")},
            {3, QStringLiteral("alt")}, {4, QStringLiteral("win/command")}};
}

// Numbers the keys without gaps: 0 is null, 1 to 26 are A to Z, 27 to 38 the named keys, 39 to 48
// the digits, 49 and 50 plus and minus, 51 to 62 F1 to F12. The 62 is also the clamp in refresh
// and _setKey.
kit::Options keyOptions()
{
    kit::Options options{{0, QStringLiteral("null")}};
    for (int i = 0; i < 26; ++i)
        options.emplace_back(1 + i, QString(QChar('A' + i)));
    const QStringList named{QStringLiteral("↑"), QStringLiteral("↓"), QStringLiteral("←"), QStringLiteral("→"),
                            QStringLiteral("PAGE UP"), QStringLiteral("PAGE DOWN"), QStringLiteral("SPACE"),
                            QStringLiteral("Enter"), QStringLiteral("ESC"), QStringLiteral("Delete"),
                            QStringLiteral("Capslock"), QStringLiteral("Tab")};
    for (int i = 0; i < named.size(); ++i)
        options.emplace_back(27 + i, named[i]);
    for (int i = 0; i <= 9; ++i)
        options.emplace_back(39 + i, QString::number(i));
    options.emplace_back(49, QStringLiteral("+"));
    options.emplace_back(50, QStringLiteral("-"));
    for (int i = 1; i <= 12; ++i)
        options.emplace_back(50 + i, QStringLiteral("F%1").arg(i));
    return options;
}

} // namespace

ComboKeyEditor::ComboKeyEditor(QWidget *parent)
    : QWidget(parent), m_mod1(new kit::Dropdown(modifierOptions(), true)),
      m_mod2(new kit::Dropdown(modifierOptions(), true)), m_key(new kit::Dropdown(keyOptions(), true))
{
    auto *layout = kit::bare<QHBoxLayout>(this, 8);
    for (auto *d : {m_mod1, m_mod2, m_key})
        d->setMinimumWidth(130);
    layout->addWidget(new kit::Captioned(QStringLiteral("COMBINATION 1"), m_mod1, false, this));
    layout->addWidget(new kit::Captioned(QStringLiteral("COMBINATION 2"), m_mod2, false, this));
    layout->addWidget(new kit::Captioned(QStringLiteral("KEY"), m_key, false, this));
    layout->addStretch(1);
    connect(m_mod1, &kit::Dropdown::picked, this, [this](int v) { _setModifier(0, v); });
    connect(m_mod2, &kit::Dropdown::picked, this, [this](int v) { _setModifier(1, v); });
    connect(m_key, &kit::Dropdown::picked, this, &ComboKeyEditor::_setKey);
    // Disabled until setCells supplies cells, since there is nothing to edit before.
    setEnabled(false);
}

// Keeps the pointer without taking ownership, so the cells must outlive their use here. Null is
// allowed and disables the editor.
void ComboKeyEditor::setCells(Cells *cells)
{
    m_cells = cells;
    refresh();
}

void ComboKeyEditor::refresh()
{
    setEnabled(m_cells != nullptr);
    if (!m_cells)
        return;
    m_mod1->setShownValue(ktp::modifierOfByte((*m_cells)[0].data));
    m_mod2->setShownValue(ktp::modifierOfByte((*m_cells)[1].data));
    m_key->setShownValue(int(std::clamp<std::int64_t>((*m_cells)[2].data, 0, 62)));
}

void ComboKeyEditor::_setModifier(int which, int value)
{
    if (!m_cells || which < 0 || which > 1)
        return;
    const int v = std::clamp(value, 0, 4);
    const std::int64_t other = (*m_cells)[std::size_t(1 - which)].data;
    // A modifier v is compared as the byte v + 62, so shift (2) clashes with a stored 64. Null is
    // exempt and may stand in both places.
    if (v != 0 && other == v + 62) {
        // Puts the dropdown back to the stored modifier, as the user's pick is not kept.
        refresh();
        emit refused(QString::fromLatin1(kSameModifiers));
        return;
    }
    AddrUnsigned8Data &cell = (*m_cells)[std::size_t(which)];
    cell.data = ktp::byteOfModifier(v);
    refresh();
    // Sent after the value is stored, because the receiver reads it from the cell.
    emit cellChanged(&cell);
}

void ComboKeyEditor::_setKey(int value)
{
    if (!m_cells)
        return;
    AddrUnsigned8Data &cell = (*m_cells)[2];
    cell.data = std::clamp(value, 0, 62);
    refresh();
    emit cellChanged(&cell);
}

