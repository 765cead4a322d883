/*
 * Tests for TDFeObjectList: sorting with a compare function, a binary search that needs a prior
 * Sort, index checks that raise EListError, and ownership of the items added. BuscarObjeto returns
 * the first index holding an equal key. On a miss it returns -1, or the insertion point when
 * asked. Adicionar clears the sorted state, so every search must follow a Sort made after the last
 * append. Item counts its own destruction through a pointer, which lets the tests see which items
 * a list frees.
 */
#include "DFeObjectList.h"

#include <gtest/gtest.h>

#include <vector>

using namespace nfe::model;

namespace {

// Test element ordered by chave; when liberados is set, its destructor bumps that counter so a
// test can count frees.
struct Item {
    int chave;
    int* liberados = nullptr;
    ~Item() {
        if (liberados) ++*liberados;
    }
};

// Three-way compare giving only -1, 0 or 1.
int PorChave(const Item* a, const Item* b) {
    return a->chave < b->chave ? -1 : (a->chave > b->chave ? 1 : 0);
}

// Builds a five-item list holding a repeated key and sorts it before each test.
class ListaOrdenada : public ::testing::Test {
protected:
    void SetUp() override {
        // Keys 7,3,1,3,3 sort to 1,3,3,3,7, so key 3 occupies indices 1 to 3.
        for (int k : {7, 3, 1, 3, 3}) lista.Adicionar(new Item{k});
        lista.Sort(PorChave);
    }
    // Searches with a stack probe; pontoInsercao asks for the slot a missing key would take
    // instead of -1.
    int Buscar(int chave, bool pontoInsercao = false) {
        Item alvo{chave};
        return lista.BuscarObjeto(&alvo, PorChave, pontoInsercao);
    }
    TDFeObjectList<Item> lista;
};

}  // namespace

TEST_F(ListaOrdenada, SortOrdersItemsAndSearchFindsFirstOfEqualKeys) {
    std::vector<int> chaves;
    for (const Item* i : lista) chaves.push_back(i->chave);
    EXPECT_EQ(chaves, (std::vector<int>{1, 3, 3, 3, 7}));

    // Of the three equal keys the first, index 1, is returned.
    EXPECT_EQ(Buscar(3), 1);
    EXPECT_EQ(Buscar(1), 0);
    EXPECT_EQ(Buscar(7), 4);
}

TEST_F(ListaOrdenada, MissingKeyGivesMinusOneOrTheInsertionPoint) {
    EXPECT_EQ(Buscar(5), -1);
    // 5 falls between the 3 at index 3 and the 7 at index 4, so it would go in at 4; 9 goes past
    // the end, at Count() 5.
    EXPECT_EQ(Buscar(5, true), 4);
    EXPECT_EQ(Buscar(9, true), 5);
    EXPECT_EQ(Buscar(0, true), 0);
}

TEST_F(ListaOrdenada, AddingAfterSortMakesTheNextSearchRaise) {
    // Adicionar returns the new item's index and drops the sorted flag.
    EXPECT_EQ(lista.Adicionar(new Item{8}), 5);
    EXPECT_FALSE(lista.IsSorted());
    try {
        Buscar(3);
        FAIL() << "search on an unsorted list must raise";
    } catch (const EListError&) {
        FAIL() << "wrong exception class";
    } catch (const runtime::Exception& e) {
        EXPECT_EQ(e.Message(), "Lista de Objetos não foi ordenada por chamada ao método \"Sort\"");
    }
    // Re-sorting places 8 after 7 at the end, index 5.
    lista.Sort(PorChave);
    EXPECT_EQ(Buscar(8), 5);
}

// A list never sorted raises even with nothing in it; once sorted, the empty list gives -1 or
// insertion point 0.
TEST(DFeObjectList, SearchRaisesOnANewListEvenWhenEmpty) {
    TDFeObjectList<Item> lista;
    Item alvo{1};
    EXPECT_THROW(lista.BuscarObjeto(&alvo, PorChave, false), runtime::Exception);
    lista.Sort(PorChave);
    EXPECT_EQ(lista.BuscarObjeto(&alvo, PorChave, false), -1);
    EXPECT_EQ(lista.BuscarObjeto(&alvo, PorChave, true), 0);
}

TEST(DFeObjectList, CompareResultsBeyondOneStillNarrowTheSearch) {
    // A compare function returning plain differences must not stall the search.
    TDFeObjectList<Item> lista;
    for (int k : {10, 20, 30, 40}) lista.Adicionar(new Item{k});
    // 30 - 25 = 5, a result above 1 that must still count as "greater".
    auto diferenca = [](const Item* a, const Item* b) { return a->chave - b->chave; };
    lista.Sort(diferenca);
    Item alvo{30};
    EXPECT_EQ(lista.BuscarObjeto(&alvo, diferenca, false), 2);
    Item ausente{25};
    EXPECT_EQ(lista.BuscarObjeto(&ausente, diferenca, true), 2);
}

TEST(DFeObjectList, IndexOutsideTheListRaisesTheListError) {
    TDFeObjectList<Item> lista;
    lista.Adicionar(new Item{1});
    EXPECT_EQ(lista.Items(0)->chave, 1);
    // On a one-item list both 1 (equal to Count) and -1 lie outside; the message carries the
    // index.
    for (int indice : {1, -1}) {
        try {
            lista.Items(indice);
            FAIL() << indice;
        } catch (const EListError& e) {
            EXPECT_EQ(e.Message(), "List index (" + std::to_string(indice) + ") out of bounds");
        }
    }
    EXPECT_THROW(lista.Delete(1), EListError);
    EXPECT_EQ(lista.Count(), 1);
}

// The default list owns its items: Delete frees 1, Clear the other 3 (total 4), and destruction
// frees the item added after Clear (5).
TEST(DFeObjectList, OwningListFreesItemsItLosesAndNonOwningListDoesNot) {
    int liberados = 0;
    {
        TDFeObjectList<Item> lista;
        for (int k = 0; k < 4; ++k) lista.Adicionar(new Item{k, &liberados});
        lista.Delete(1);
        EXPECT_EQ(liberados, 1);
        EXPECT_EQ(lista.Items(1)->chave, 2);
        lista.Clear();
        EXPECT_EQ(liberados, 4);
        EXPECT_EQ(lista.Count(), 0);
        lista.Adicionar(new Item{9, &liberados});
    }
    EXPECT_EQ(liberados, 5);

    Item proprio{1, &liberados};
    {
        // Built with false, the list never frees proprio, a stack object, so the count stays 5
        // after the list is gone.
        TDFeObjectList<Item> emprestada(false);
        emprestada.Adicionar(&proprio);
        emprestada.Delete(0);
        emprestada.Adicionar(&proprio);
    }
    EXPECT_EQ(liberados, 5);
}
