// The list under every collection of the NF-e model: an ordered list of objects
// that, when created owning them, frees every item it loses (removed, cleared or
// destroyed with the list). It remembers whether its own Sort put it in order,
// so that the binary search cannot silently run on an unsorted list.
#pragma once

#include "RunTime.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace nfe::model {

// Raised by item access with an index outside 0..Count()-1.
class EListError : public runtime::Exception {
public:
    using Exception::Exception;
};

// Compare functions answer below zero when the first object orders before the
// second, zero when equal and above zero when after; the searched-for object is
// always the first argument. The same function serves for Sort and BuscarObjeto.
template <class T>
class TDFeObjectList {
public:
    explicit TDFeObjectList(bool ownsObjects = true) : FOwnsObjects(ownsObjects) {}
    ~TDFeObjectList() { Clear(); }

    TDFeObjectList(const TDFeObjectList&) = delete;
    TDFeObjectList& operator=(const TDFeObjectList&) = delete;

    // Appends the item (the list takes it over when it owns its items) and
    // returns its index. The list is no longer known to be sorted.
    int Adicionar(T* item) {
        try {
            FItems.push_back(item);
        } catch (...) {
            if (FOwnsObjects) delete item;
            throw;
        }
        FSorted = false;
        return static_cast<int>(FItems.size()) - 1;
    }

    template <class Compare>
    void Sort(Compare compare) {
        std::stable_sort(FItems.begin(), FItems.end(),
                         [&](const T* a, const T* b) { return compare(a, b) < 0; });
        FSorted = true;
    }

    // Binary search; among equal items it returns the first one. When nothing
    // is equal it returns the insertion point if asked for, else -1.
    template <class Compare>
    int BuscarObjeto(const T* objeto, Compare compare, bool pontoInsercao = false) const {
        if (!FSorted)
            throw runtime::Exception("Lista de Objetos não foi ordenada por chamada ao método \"Sort\"");
        int low = 0;
        int high = Count() - 1;
        int result = -1;
        while (result == -1 && low <= high) {
            const int mid = low + (high - low) / 2;
            const int c = compare(objeto, FItems[mid]);
            if (c < 0) {
                high = mid - 1;
            } else if (c > 0) {
                low = mid + 1;
            } else {
                result = mid;
                while (result > low && compare(objeto, FItems[result - 1]) == 0) --result;
            }
        }
        if (result == -1 && pontoInsercao) result = low;
        return result;
    }

    int Count() const { return static_cast<int>(FItems.size()); }
    bool OwnsObjects() const { return FOwnsObjects; }
    bool IsSorted() const { return FSorted; }

    T* Items(int index) const {
        CheckIndex(index);
        return FItems[static_cast<std::size_t>(index)];
    }
    T* operator[](int index) const { return Items(index); }

    // Removes the item at index, freeing it when the list owns its items.
    void Delete(int index) {
        CheckIndex(index);
        T* item = FItems[static_cast<std::size_t>(index)];
        FItems.erase(FItems.begin() + index);
        if (FOwnsObjects) delete item;
    }

    void Clear() {
        std::vector<T*> items;
        items.swap(FItems);
        if (FOwnsObjects)
            for (T* item : items) delete item;
    }

    auto begin() const { return FItems.cbegin(); }
    auto end() const { return FItems.cend(); }

private:
    void CheckIndex(int index) const {
        if (index < 0 || index >= Count())
            throw EListError("List index (" + std::to_string(index) + ") out of bounds");
    }

    std::vector<T*> FItems;
    bool FOwnsObjects;
    bool FSorted = false;
};

}  // namespace nfe::model
