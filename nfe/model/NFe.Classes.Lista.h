// The typed face every repeating group of the NF-e model shows: item access by
// 0-based position and appending a new item, on an owning TDFeObjectList.
#pragma once

#include "DFeObjectList.h"

namespace nfe::model {

template <class TItem>
class TNFeLista : public TDFeObjectList<TItem> {
public:
    TNFeLista() : TDFeObjectList<TItem>(true) {}

    // A position outside 0..Count()-1 raises the list's own index error.
    TItem& ObterItem(int Index) const { return *this->Items(Index); }

    // The list owns the new item from here on; appending clears the sorted flag.
    TItem& NovoItem() {
        TItem* item = new TItem();
        this->Adicionar(item);
        return *item;
    }
};

}  // namespace nfe::model
