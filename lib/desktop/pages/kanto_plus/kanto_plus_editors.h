#pragma once

#include "lib/core/data/addr_base_data.h"
#include "lib/desktop/pages/kit/kit_widgets.h"

#include <QWidget>

#include <array>


// Two modifiers and a key of the KantoPlus key combinations (a custom keyboard entry or a mix key's combo).
// Holds no data: it shows the cells and hands each changed cell on.
class ComboKeyEditor : public QWidget
{
    Q_OBJECT

public:
    static constexpr auto kSameModifiers = "Key combination 1 and 2 cannot be the same";
    using Cells = std::array<AddrUnsigned8Data, 3>;

    explicit ComboKeyEditor(QWidget *parent = nullptr);
    void setCells(Cells *cells);
    void refresh();

    void _setModifier(int which, int value);
    void _setKey(int value);

    kit::Dropdown *modifier(int which) const { return which == 0 ? m_mod1 : m_mod2; }
    kit::Dropdown *key() const { return m_key; }

signals:
    void cellChanged(AddrUnsigned8Data *cell);
    void refused(const QString &message);

private:
    Cells *m_cells = nullptr;
    kit::Dropdown *m_mod1;
    kit::Dropdown *m_mod2;
    kit::Dropdown *m_key;
};

